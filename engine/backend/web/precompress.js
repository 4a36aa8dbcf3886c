// Writes FILE.br and FILE.gz beside each file named: node precompress.js FILE...
// A web server hands them out as they are (brotli where the browser takes it, gzip elsewhere),
// so the page is compressed once, at the strongest settings, instead of on every request. A
// compressed copy that would not be smaller is not written (and an old one is removed).
'use strict';
const fs = require('fs');
const zlib = require('zlib');

for (const file of process.argv.slice(2)) {
  const raw = fs.readFileSync(file);
  // The strongest brotli takes seconds a megabyte; the packed assets (mostly PNG, JPEG and MP3)
  // gain under 1 % from it, so the large files get the next level down.
  const quality = raw.length > 4 * 1048576 ? 9 : 11;
  const variants = {
    br: zlib.brotliCompressSync(raw, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: quality,
                                               [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length}}),
    gz: zlib.gzipSync(raw, {level: 9}),
  };
  for (const [ext, body] of Object.entries(variants)) {
    const out = `${file}.${ext}`;
    if (body.length < raw.length) {
      fs.writeFileSync(`${out}.tmp`, body);
      fs.renameSync(`${out}.tmp`, out);
    } else {
      fs.rmSync(out, {force: true});
    }
  }
}
