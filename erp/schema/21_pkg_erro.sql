-- Package pkg_erro: turns a raw error text into the operator's message.
--
-- How callers invoke it:
--   select tovra.pkg_erro.mensagem_erro(:1) mensagem from dual
--     ->  SELECT pkg_erro.mensagem_erro($1) AS mensagem
-- The longest pattern of tovra.mensagem_erro_traducao that the text matches (LIKE) decides the
-- message; a text that matches no pattern comes back unchanged (null stays null).

CREATE FUNCTION pkg_erro.mensagem_erro(p_texto text) RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(
    (SELECT t.mensagem
       FROM tovra.mensagem_erro_traducao t
      WHERE p_texto LIKE t.padrao
      ORDER BY length(t.padrao) DESC, t.id_mensagem_erro_traducao
      LIMIT 1),
    p_texto)
$$;
