// The headless race compiled to WebAssembly and run under Node.js against the same race of the desktop
// program: the results tables must agree on everything the seed decides up to floating point. The two
// builds' maths libraries round differently in the last bits, which moves finishing times by tenths of
// a second over a race; so the test holds that the same cars race, every car finishes in both, each
// driver's total time is within 2 % of the desktop's and their places within two, and prints both
// tables with the largest differences.
//
//   node node_race.mjs DESKTOP_PROGRAM NODE_BUILD_DIR
//
// Exit 77 (a skip) when the web build is missing.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const [desktop, nodeDir] = process.argv.slice(2);
const program = path.resolve(nodeDir || '', 'chicane_node.js');
if (!fs.existsSync(program)) {
  console.log(`SKIPPED: no web build at ${program} (make web builds it)`);
  process.exit(77);
}
const args = ['--headless', '--race', 'Harbour', '--opponents', '10', '--laps', '3', '--autopilot', '--seed', '7'];

function run(cmd, cmdArgs) {
  const out = execFileSync(cmd, cmdArgs, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], timeout: 240000,
    env: { ...process.env, ALSOFT_DRIVERS: 'null' } });
  const lines = out.split('\n');
  const head = lines.findIndex((l) => /^Track_\w+, \d+ laps, \d+ cars/.test(l));
  if (head < 0) throw new Error(`${cmd}: no results table in its output:\n${out}`);
  const cars = [];
  for (const l of lines.slice(head + 2)) {
    const m = /^\s*(\d+)\s+(.+?)\s{2,}(\S+)\s+(\S+)\s+(\S+)/.exec(l);
    if (!m) break;
    cars.push({ pos: Number(m[1]), driver: m[2].trim(), car: m[3], total: m[4], seconds: seconds(m[4]) });
  }
  return { header: lines[head], table: lines.slice(head, head + 2 + cars.length).join('\n'), cars };
}
function seconds(text) {
  const m = /^(\d+):(\d+(?:\.\d+)?)$/.exec(text);
  return m ? Number(m[1]) * 60 + Number(m[2]) : NaN;
}

const native = run(desktop, args);
const web = run(process.execPath, [program, ...args]);
console.log(`desktop:\n${native.table}\n\nWebAssembly under Node.js:\n${web.table}\n`);

const problems = [];
if (native.header !== web.header) problems.push(`headers differ: "${native.header}" / "${web.header}"`);
if (native.cars.length < 2) problems.push('the desktop race has fewer than two cars');
let worstTime = 0, worstPlace = 0;
for (const n of native.cars) {
  const w = web.cars.find((c) => c.driver === n.driver);
  if (!w) { problems.push(`${n.driver} is missing from the WebAssembly race`); continue; }
  if (w.car !== n.car) problems.push(`${n.driver} drives a ${n.car} on the desktop, a ${w.car} under Node.js`);
  if (!Number.isFinite(n.seconds) || !Number.isFinite(w.seconds)) {
    problems.push(`${n.driver} did not finish (desktop ${n.total}, WebAssembly ${w.total})`);
    continue;
  }
  const rel = Math.abs(w.seconds - n.seconds) / n.seconds;
  worstTime = Math.max(worstTime, rel);
  worstPlace = Math.max(worstPlace, Math.abs(w.pos - n.pos));
  if (rel > 0.02) problems.push(`${n.driver}: ${w.total} under Node.js against ${n.total} on the desktop`);
  if (Math.abs(w.pos - n.pos) > 2) problems.push(`${n.driver}: place ${w.pos} under Node.js against ${n.pos}`);
}
if (web.cars.length !== native.cars.length) problems.push(`${web.cars.length} cars under Node.js, ${native.cars.length} on the desktop`);
const same = native.table === web.table;
console.log(same ? 'The tables are the same.' :
  `The tables differ: total times by up to ${(worstTime * 100).toFixed(2)} %, places by up to ${worstPlace}.`);
if (problems.length) {
  console.log(`FAILED:\n  ${problems.join('\n  ')}`);
  process.exit(1);
}
console.log('PASSED: the WebAssembly race agrees with the desktop race');
