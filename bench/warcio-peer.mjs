// The peer the WARC benchmark measures against: the npm package warcio reads every response
// record of each archive (its own gzip reading, HTTP headers off, codings undone) and the three
// patterns a link search looks for are applied to each payload; the matches go to standard
// output, one a line, as `rg -o` writes them.
//
//   node warcio-peer.mjs NODE_MODULES ARCHIVE...
// NODE_MODULES: the folder the benchmark's setup installed warcio into.
import { createReadStream } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, ...archives] = process.argv.slice(2);
const { WARCParser } = await import(pathToFileURL(join(modules, "warcio", "dist", "index.js")));
const patterns = /<a href="[^"]*|http:\/\/[^ "]*|ftp:\/\/[^ "]*/g;

let records = 0;
let pending = [];
let pendingSize = 0;
async function flush() {
  if (pending.length === 0) return;
  const text = pending.join("");
  pending = [];
  pendingSize = 0;
  if (!process.stdout.write(text)) await new Promise((done) => process.stdout.once("drain", done));
}

for (const archive of archives) {
  const parser = new WARCParser(createReadStream(archive));
  for await (const record of parser) {
    if (record.warcType !== "response") continue;
    ++records;
    const text = await record.contentText();
    for (const match of text.matchAll(patterns)) {
      pending.push(match[0], "\n");
      pendingSize += match[0].length + 1;
    }
    if (pendingSize > 1 << 20) await flush();
  }
}
await flush();
process.stderr.write(`warcio: ${records} response records\n`);
