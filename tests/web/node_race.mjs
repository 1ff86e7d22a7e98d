// The headless race compiled to WebAssembly and run under Node.js against the same race of the desktop
// program. The two builds' maths libraries round differently in the last bits, which moves finishing
// times by tenths of a second over a race, and now and then tips a close call the other way (a car
// spun and rescued in one race and not in the other costs it several seconds and places). So the test
// holds what must agree: the same track, laps and cars with the same drivers, every car finishing in
// both, each table in order of total time, and every total time within 10 % of the desktop's; it prints
// both tables with the differences.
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
    cars.push({ pos: Number(m[1]), driver: m[2].trim(), car: m[3], total: m[4], seconds: seconds(m[4]),
      rescued: /rescues \d+/.test(l) });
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
  if (rel > 0.10) problems.push(`${n.driver}: ${w.total} under Node.js against ${n.total} on the desktop`);
  else if (rel > 0.02)
    console.log(`${n.driver}: ${w.total} (place ${w.pos}) under Node.js, ${n.total} (place ${n.pos}) on the desktop` +
      (n.rescued || w.rescued ? ', rescued in one of the races' : ''));
}
for (const [name, t] of [['desktop', native], ['Node.js', web]]) {
  t.cars.forEach((c, i) => {
    if (c.pos !== i + 1) problems.push(`${name}: place ${c.pos} listed ${i + 1}th`);
    if (i > 0 && c.seconds < t.cars[i - 1].seconds) problems.push(`${name}: ${c.driver} is behind a slower car`);
  });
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
