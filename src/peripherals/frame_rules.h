#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace pa::peripherals {

// Where a controller's message ends, for the link framer (io::FrameEnd): the length of the
// complete message at the start of `pending`, or 0 while it is incomplete.

// Torfresma: a reading ends with the "g" after its weight (the weight starts at position 26, so
// a "g" before that is part of the fixed fields); an error word ends with its digit ("ERRO1" to
// "ERRO4"), whatever stands before it.
qsizetype torfresmaFrameEnd(QByteArrayView pending);

// Aplipack: a message is 25 characters (the weight ends at position 25), or shorter when a line
// break ends it first. A shorter message without a line break ("NO LEIDO") is taken when the
// line goes quiet. 25 characters whose number fields hold what no message has there (letters,
// signs, control characters) start a run of noise: one message up to the next line break, cut
// once by the link's size cap, never one per 25 characters.
qsizetype aplipackFrameEnd(QByteArrayView pending);

}  // namespace pa::peripherals
