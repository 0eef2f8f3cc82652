#pragma once

// One check per reader of outside input: it feeds the bytes to the reader the way the client
// does and answers what the reader got wrong ("" when nothing). A crash, a hang or a sanitizer
// report is caught by whoever runs the check; the answer covers the wrong results a reader may
// let through without crashing (a value read that cannot be written back, a message filed
// without a chatter, a look-up answering the wrong entry).
//
// A fuzz program (fuzz/fuzzer_main.cpp) holds one check or a few that read alike and runs one
// of them (the first, or the one named by --check=<corpus>) on every input libFuzzer makes; the
// regression test runs every check on every file of its corpus (fuzz/corpus/<corpus>/), the
// seeds and every input that once made a target fail.
//
// A check may keep files under the app's root (KW_HOME) and reuse them between calls.

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaType>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <functional>

namespace fuzzcheck {

QString reply(const QByteArray &input);          // replies: JSON reader, envelope, typed result
QString plist(const QByteArray &input);          // property lists, in memory and as files
QString imMessage(const QByteArray &input);      // relay frames, extension dictionary, store
QString imStoreRow(const QByteArray &input);     // a message row of any content, read back
QString voice(const QByteArray &input);          // WAV header, AMR decoding and encoding
QString bankBin(const QByteArray &input);        // card-number prefix look-ups
QString bridge(const QByteArray &input);         // "kz" bridge addresses and page templates
QString replyDelivery(const QByteArray &input);  // a reply over loopback HTTP, down one road
QString imFrames(const QByteArray &input);       // relay frames through the frame dispatcher
QString imStoreFile(const QByteArray &input);    // a whole message store file

// A reply's time as the user defaults may keep it ("currentTime"): none, a number, or a text no
// longer than the marketplace writes one.
inline bool keptServerTimeIsSane(const QVariant &time, qsizetype longestText)
{
    if (!time.isValid())
        return true;
    switch (time.typeId()) {
    case QMetaType::QString:
        return time.toString().size() <= longestText;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Runs the event loop until done() or until ms have passed; answers done(). The checks that
// talk to a loopback stand-in wait with it for their answers.
inline bool spinUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

}  // namespace fuzzcheck
