#!/usr/bin/env node
// PLC simulator: an OPC UA server (security None, anonymous) with one line's handshake tags.
//   <line>.DSR        Int16  the module writes 1 when it is ready for a box, 0 when it takes one
//   <line>.DTR        Int16  the PLC raises it to 1 once a reading sits in the character tags
//   <line>.Data[0..31] Byte  one character code of the reading each; tags past its end are empty
// It plays the PLC side of the handshake: wait for DSR = 1, fill the characters, raise DTR, wait
// until the module has lowered DSR and DTR, then go on with the next reading.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const net = require("net");
const opcua = require("node-opcua");

const usage = `usage: plc_sim.js --port P [--file F | --generate N] [options]
  --port P          port to listen on (loopback); 0 picks a free one
  --line NAME       tag prefix (default Line1)
  --file F          one reading per line (blank lines and lines starting with # skipped)
  --generate N      N generated readings
  --products LIST   product codes for --generate (default 1234)
  --prelabels LIST  pre-label numbers for --generate (default 1..N)
  --pieces N        piece count for --generate (default 1)
  --grams G         gram text for --generate (default 12345)
  --delay MS        time the PLC takes to fill the tags after DSR = 1 (default 200)
  --passes N        play the list N times, 0 for ever (default 1)
  --pki DIR         certificate folder (default: a temporary one, removed on exit)
  --token-lifetime MS  longest secure channel token the server grants (default 600000)
  --exit-on-eof 1   stop when stdin ends (a parent that holds the other end of a pipe and dies)`;

function fail(message) {
  process.stderr.write(`plc_sim: ${message}\n${usage}\n`);
  process.exit(1);
}

function parseArgs(argv) {
  const o = { port: null, line: "Line1", file: null, generate: null, products: "1234", prelabels: null,
              pieces: 1, grams: "12345", delay: 200, passes: 1, pki: null,
              "token-lifetime": 600000, "exit-on-eof": 0 };
  const numeric = new Set(["port", "generate", "pieces", "delay", "passes", "token-lifetime", "exit-on-eof"]);
  for (let i = 0; i < argv.length; i++) {
    const key = argv[i].replace(/^--/, "");
    if (!argv[i].startsWith("--") || !(key in o)) fail(`unknown option ${argv[i]}`);
    const value = argv[++i];
    if (value === undefined) fail(`${argv[i - 1]} needs a value`);
    if (numeric.has(key)) {
      if (!/^\d+$/.test(value)) fail(`${argv[i - 1]} needs a whole number`);
      o[key] = Number(value);
    } else {
      o[key] = value;
    }
  }
  if (o.port === null) fail("--port is required");
  if ((o.file === null) === (o.generate === null)) fail("give exactly one of --file and --generate");
  return o;
}

const pad = (text, width) => String(text).padStart(width, "0");
const splitList = (list) => list.split(",").map((s) => s.trim()).filter((s) => s.length > 0);

// Same shape as the other simulators' readings: product (9) + pre-label (10) + "001" + pieces (2)
// + "%" + grams + "g".
function generatedReadings(o) {
  const products = splitList(o.products);
  const prelabels = o.prelabels ? splitList(o.prelabels) : [];
  const readings = [];
  for (let i = 0; i < o.generate; i++) {
    const product = products[i % products.length];
    const prelabel = prelabels.length ? prelabels[i % prelabels.length] : String(i + 1);
    readings.push(pad(product, 9) + pad(prelabel, 10) + "001" + pad(o.pieces, 2) + "%" + o.grams + "g");
  }
  return readings;
}

function fileReadings(file) {
  let text;
  try {
    text = fs.readFileSync(file, "latin1");
  } catch (e) {
    fail(`cannot read ${file}: ${e.message}`);
  }
  return text.split(/\r?\n/).filter((l) => l.trim().length > 0 && !l.trim().startsWith("#"));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const TAGS = 32;

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const readings = o.file !== null ? fileReadings(o.file) : generatedReadings(o);
  for (const r of readings) {
    if (r.length > TAGS) fail(`reading longer than ${TAGS} characters: ${r}`);
  }
  const port = o.port === 0 ? await freePort() : o.port;

  // A private certificate folder per run: parallel simulators never race on one folder.
  const pki = o.pki !== null ? o.pki : fs.mkdtempSync(path.join(os.tmpdir(), "plc-sim-pki-"));
  const cleanup = () => { if (o.pki === null) fs.rmSync(pki, { recursive: true, force: true }); };
  const server = new opcua.OPCUAServer({
    port,
    host: "127.0.0.1",
    hostname: "127.0.0.1",
    securityPolicies: [opcua.SecurityPolicy.None],
    securityModes: [opcua.MessageSecurityMode.None],
    allowAnonymous: true,
    disableDiscovery: true,
    defaultSecureTokenLifetime: o["token-lifetime"],
    serverCertificateManager: new opcua.OPCUACertificateManager({ rootFolder: path.join(pki, "own"), automaticallyAcceptUnknownCertificate: true }),
    buildInfo: { productName: "plc-sim", buildNumber: "1" },
  });
  await server.initialize();

  const addressSpace = server.engine.addressSpace;
  const ns = addressSpace.registerNamespace("urn:plc-sim");
  const line = ns.addObject({ organizedBy: addressSpace.rootFolder.objects, browseName: o.line });
  const variable = (name, dataType, value) =>
    ns.addVariable({
      componentOf: line,
      browseName: name,
      nodeId: `s=${o.line}.${name}`,
      dataType,
      minimumSamplingInterval: 0,
      accessLevel: "CurrentRead | CurrentWrite",
      userAccessLevel: "CurrentRead | CurrentWrite",
      value: value === null ? { dataType: opcua.DataType.Null } : { dataType, value },
    });
  const dsr = variable("DSR", opcua.DataType.Int16, 0);
  const dtr = variable("DTR", opcua.DataType.Int16, 0);
  const chars = [];
  for (let i = 0; i < TAGS; i++) chars.push(variable(`Data[${i}]`, opcua.DataType.Byte, null));

  const flag = (v) => Number(v.readValue().value.value);
  const setInt16 = (v, n) => v.setValueFromSource({ dataType: opcua.DataType.Int16, value: n });

  const log = (text) => process.stdout.write(text + "\n");
  let next = 0;
  let pass = 1;
  let sent = 0;
  let state = "idle";  // idle: wait for DSR = 1; filling: the PLC is busy; raised: wait for both flags at 0
  let timer = null;

  const available = () => next < readings.length || o.passes === 0 || pass < o.passes;
  const takeReading = () => {
    if (next >= readings.length) {
      next = 0;
      pass++;
    }
    return readings[next++];
  };

  const step = () => {
    const dsrValue = flag(dsr);
    const dtrValue = flag(dtr);
    if (state === "idle" && dsrValue === 1) {
      if (!available()) return;
      state = "filling";
      timer = setTimeout(() => {
        timer = null;
        const reading = takeReading();
        // The characters go in before DTR, in one turn of the event loop, so a subscriber
        // never sees DTR = 1 beside the previous box's characters.
        for (let i = 0; i < TAGS; i++) {
          chars[i].setValueFromSource(i < reading.length
            ? { dataType: opcua.DataType.Byte, value: reading.charCodeAt(i) & 0xff }
            : { dataType: opcua.DataType.Null });
        }
        setInt16(dtr, 1);
        sent++;
        state = "raised";
        log(`DATA ${reading}`);
        log("DTR=1");
      }, o.delay);
    } else if (state === "raised" && dsrValue === 0 && dtrValue === 0) {
      state = "idle";
      log(`TAKEN ${sent}`);
      if (!available()) log(`DONE ${sent} readings`);
      step();
    }
  };
  dsr.on("value_changed", (dv) => { log(`DSR=${dv.value.value}`); step(); });
  dtr.on("value_changed", (dv) => { if (Number(dv.value.value) === 0) log("DTR=0"); step(); });

  // Each secure channel token the server issues (a client renews its channel by asking for a
  // new one) shows as one line.
  server.on("newChannel", (channel) => {
    let last = null;
    channel.on("message", () => {
      const token = channel.securityToken ? channel.securityToken.tokenId : null;
      if (token !== null && token !== last) {
        last = token;
        log(`CHANNEL ${channel.channelId} TOKEN ${token}`);
      }
    });
  });

  await server.start();
  log(`LISTENING ${port}`);
  log(`URL opc.tcp://127.0.0.1:${port}`);
  log(`TAGS ns=${ns.index};s=${o.line}.DSR ns=${ns.index};s=${o.line}.DTR ns=${ns.index};s=${o.line}.Data`);

  const stop = async () => {
    if (timer) clearTimeout(timer);
    try {
      await server.shutdown(0);
    } finally {
      cleanup();
      process.exit(0);
    }
  };
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
  if (o["exit-on-eof"]) {
    process.stdin.on("end", stop);
    process.stdin.on("error", stop);
    process.stdin.resume();
  }
}

main().catch((e) => {
  process.stderr.write(`plc_sim: ${e && e.stack ? e.stack : e}\n`);
  process.exit(2);
});
