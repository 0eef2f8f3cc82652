// The libFuzzer entry points of one target: KW_FUZZ_CHECK names the check (FuzzChecks.h). A
// wrong result stops the run as a crash would, so libFuzzer keeps the input.

#include "FuzzChecks.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // A root of its own for whatever a reader writes; the readers' warnings for millions of
    // bad inputs would drown the fuzzer's own output.
    static QTemporaryDir root;
    qputenv("KW_HOME", root.path().toUtf8());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString wrong = fuzzcheck::KW_FUZZ_CHECK(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!wrong.isEmpty()) {
        fprintf(stderr, "check failed: %s\n", qPrintable(wrong));
        abort();
    }
    return 0;
}
