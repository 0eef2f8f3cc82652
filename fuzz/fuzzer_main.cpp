// The libFuzzer entry points of one fuzz program. KW_FUZZ_CHECKS lists the program's checks
// (FuzzChecks.h) with the corpus each one reads; the program runs the first, or the one that
// --check=<corpus> names (libFuzzer leaves flags that start with "--" to the program). A wrong
// result stops the run as a crash would, so libFuzzer keeps the input.

#include "FuzzChecks.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct FuzzProgramCheck
{
    const char *corpus;
    QString (*check)(const QByteArray &);
};

const FuzzProgramCheck kFuzzProgramChecks[] = {KW_FUZZ_CHECKS};
QString (*fuzzProgramCheck)(const QByteArray &) = kFuzzProgramChecks[0].check;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static const char kFlag[] = "--check=";
    for (int i = 1; i < *argc; ++i) {
        const char *arg = (*argv)[i];
        if (std::strncmp(arg, kFlag, sizeof kFlag - 1) != 0)
            continue;
        const char *wanted = arg + sizeof kFlag - 1;
        fuzzProgramCheck = nullptr;
        for (const FuzzProgramCheck &c : kFuzzProgramChecks) {
            if (std::strcmp(c.corpus, wanted) == 0)
                fuzzProgramCheck = c.check;
        }
        if (!fuzzProgramCheck) {
            fprintf(stderr, "no check \"%s\" in this program; it has:", wanted);
            for (const FuzzProgramCheck &c : kFuzzProgramChecks)
                fprintf(stderr, " %s", c.corpus);
            fprintf(stderr, "\n");
            exit(2);
        }
    }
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
    const QString wrong =
        fuzzProgramCheck(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!wrong.isEmpty()) {
        fprintf(stderr, "check failed: %s\n", qPrintable(wrong));
        abort();
    }
    return 0;
}
