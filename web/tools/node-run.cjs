// Runs the web build's program under node, with the host's file system mounted at /host:
//   node --no-experimental-fetch web/tools/node-run.cjs build/web [paintline arguments]
// Paths in the arguments that exist on the host are passed as /host/<absolute path>.
'use strict';
const fs = require('fs');
const path = require('path');

const [site, ...args] = process.argv.slice(2);
if (!site) {
  console.error('usage: node-run.cjs SITE_DIR [arguments]');
  process.exit(2);
}
const mapped = args.map((a) => (a.startsWith('-') || !fs.existsSync(a) ? a : '/host' + path.resolve(a)));
globalThis.Module = {
  arguments: mapped,
  preRun: [() => {
    const FS = globalThis.Module.FS;
    FS.mkdir('/host');
    FS.mount(globalThis.Module.NODEFS, { root: '/' }, '/host');
  }],
  locateFile: (name) => path.join(path.resolve(site), name),
  onExit: (code) => process.exit(code),
};
// Run as a script of the global scope, as a page's <script> is: the program then finds Module.
const vm = require('vm');
const file = path.resolve(site, 'paintline.js');
globalThis.require = require;
globalThis.__dirname = path.dirname(file);
globalThis.__filename = file;
vm.runInThisContext(fs.readFileSync(file, 'utf8'), { filename: file });
