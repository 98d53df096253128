// Joins the Uthmani text of quran-json with the 604-page layout of quran-meta
// and prints one JSON document on stdout for write_bundle.py to store.
//
// Output: {"pageCount": 604, "surahs": [{"number", "name", "verses": [{"id", "page", "text"}]}],
//          "juzStarts": [{"surah", "ayah"}] (30), "hizbStarts": [{"surah", "ayah"}] (60)}

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import * as h from 'quran-meta/hafs';

const require = createRequire(import.meta.url);
const quranPath = require.resolve('quran-json/dist/quran.json');
const quran = JSON.parse(readFileSync(quranPath, 'utf8'));

function fail(message) {
  process.stderr.write(`extract: ${message}\n`);
  process.exit(1);
}

const PAGE_COUNT = 604;
const VERSE_COUNT = 6236;

if (h.PageList.length !== PAGE_COUNT + 2 || h.PageList[PAGE_COUNT + 1] !== VERSE_COUNT + 1) {
  fail(`unexpected page list (length ${h.PageList.length})`);
}
if (!Array.isArray(quran) || quran.length !== 114) {
  fail('quran.json does not hold 114 surahs');
}

// Page of a global 1-based verse number, straight from the page list, so the
// two ways of asking quran-meta can be checked against each other.
function pageOfGlobal(n) {
  let lo = 1;
  let hi = PAGE_COUNT;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (h.PageList[mid] <= n) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

let global = 0;
const surahs = quran.map((chapter, index) => {
  const number = index + 1;
  if (chapter.id !== number) fail(`surah at position ${index} has id ${chapter.id}`);
  const info = h.getSurahInfo(number);
  if (info[1] !== chapter.verses.length || chapter.total_verses !== chapter.verses.length) {
    fail(`surah ${number}: verse count differs (${chapter.verses.length} vs ${info[1]})`);
  }
  const verses = chapter.verses.map((verse, i) => {
    if (verse.id !== i + 1) fail(`surah ${number}: verse at position ${i} has id ${verse.id}`);
    if (typeof verse.text !== 'string' || verse.text.length === 0) {
      fail(`surah ${number}:${verse.id}: empty text`);
    }
    global += 1;
    const page = h.findPage(number, verse.id);
    if (page !== pageOfGlobal(global)) {
      fail(`surah ${number}:${verse.id}: findPage says ${page}, page list says ${pageOfGlobal(global)}`);
    }
    return { id: verse.id, page, text: verse.text };
  });
  return { number, name: chapter.name, verses };
});

if (global !== VERSE_COUNT) fail(`found ${global} verses, expected ${VERSE_COUNT}`);

// The first verse of each juz, and of each hizb (a hizb is four quarters).
const JUZ_COUNT = 30;
const HIZB_COUNT = 60;
if (h.JuzList.length !== JUZ_COUNT + 2 || h.HizbQuarterList.length !== 4 * HIZB_COUNT + 2) {
  fail(`unexpected juz or quarter list (lengths ${h.JuzList.length}, ${h.HizbQuarterList.length})`);
}
function startOf(ayahId, what) {
  const [surah, ayah] = h.findSurahAyahByAyahId(ayahId);
  if (!Number.isInteger(surah) || !Number.isInteger(ayah)) fail(`${what}: no verse for ${ayahId}`);
  return { surah, ayah };
}
const juzStarts = [];
for (let n = 1; n <= JUZ_COUNT; n++) juzStarts.push(startOf(h.JuzList[n], `juz ${n}`));
const hizbStarts = [];
for (let n = 1; n <= HIZB_COUNT; n++) hizbStarts.push(startOf(h.HizbQuarterList[4 * (n - 1) + 1], `hizb ${n}`));

process.stdout.write(JSON.stringify({ pageCount: PAGE_COUNT, surahs, juzStarts, hizbStarts }));
