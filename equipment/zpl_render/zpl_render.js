// Renders ZPL labels to PNG images with an independent renderer (zpl-renderer-js), for the label
// tests: node zpl_render.js JOBS.json, where JOBS.json is an array of
//   { "zpl": "^XA...^XZ", "widthMm": 101.6, "heightMm": 76.2, "dpmm": 8, "png": "/path/out.png" }.
// Each label is rendered on a canvas of the given size and written as PNG. Exits 1 with the reason
// on stderr when a label cannot be rendered. Needs no network.
"use strict";
const fs = require("fs");

async function main() {
  const [jobsFile] = process.argv.slice(2);
  if (!jobsFile) {
    process.stderr.write("usage: node zpl_render.js JOBS.json\n");
    return 2;
  }
  const jobs = JSON.parse(fs.readFileSync(jobsFile, "utf8"));
  const { ready } = require("zpl-renderer-js");
  const { api } = await ready;
  for (const job of jobs) {
    const png = await api.zplToBase64Async(job.zpl, job.widthMm, job.heightMm, job.dpmm);
    fs.writeFileSync(job.png, Buffer.from(png, "base64"));
  }
  return 0;
}

main().then(
  (code) => process.exit(code),
  (err) => {
    process.stderr.write(`zpl_render: ${err && err.stack ? err.stack : err}\n`);
    process.exit(1);
  });
