// Serves the web build's page on the loopback address, with the types browsers need (WebAssembly is
// compiled while it downloads only when served as application/wasm).
//
//   node web/serve.mjs [DIR] [PORT]        (make serve-web: build/web on http://127.0.0.1:8080/)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
};

// Starts serving `dir`; resolves to the server once it listens (port 0: any free port).
export function serve(dir, port, log = () => {}) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    log(req.url);
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).replace(/^\/+/, '') || 'index.html';
    } catch {
      res.writeHead(400).end();
      return;
    }
    const file = path.join(root, path.normalize(name));
    // Nothing outside the folder, whatever the address says.
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`no page in ${dir}: run make web first`);
    process.exit(1);
  }
  await serve(dir, port);
  console.log(`Chicane: http://127.0.0.1:${port}/ (Ctrl+C stops)`);
}
