#pragma once

// One check per reader of outside input: it feeds the bytes to the reader the way the client
// does and answers what the reader got wrong ("" when nothing). A crash, a hang or a sanitizer
// report is caught by whoever runs the check; the answer covers the wrong results a reader may
// let through without crashing (a value read that cannot be written back, a message filed
// without a chatter, a look-up answering the wrong entry).
//
// The fuzz targets (fuzz/fuzzer_main.cpp) run one check on every input libFuzzer makes; the
// regression test runs every check on every file of its corpus (fuzz/corpus/<check>/), the
// seeds and every input that once made a target fail.
//
// A check may keep files under the app's root (KW_HOME) and reuse them between calls.

#include <QByteArray>
#include <QString>

namespace fuzzcheck {

QString reply(const QByteArray &input);         // replies: JSON reader, envelope, typed result
QString plist(const QByteArray &input);         // property lists, in memory and as files
QString imMessage(const QByteArray &input);     // relay frames, extension dictionary, store
QString imStoreRow(const QByteArray &input);    // a message row of any content, read back
QString voice(const QByteArray &input);         // WAV header, AMR decoding and encoding
QString bankBin(const QByteArray &input);       // card-number prefix look-ups
QString bridge(const QByteArray &input);        // "kz" bridge addresses and page templates

}  // namespace fuzzcheck
