// Runs a fuzz target once over every file of the directories (or files) given: how the test
// suite replays the corpora, found crashes included, without libFuzzer.
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

// Defined by the fuzz target linked with this runner; each input is passed to it once, and its
// return value is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so it is null when the target defines none; main calls it only when it is there.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool replay(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The path is printed before the input runs, so after a crash the last path on stderr names
    // the input.
    std::fprintf(stderr, "%s\n", qPrintable(path));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const QString given = QString::fromLocal8Bit(argv[i]);
        // An unreadable file given by name is skipped and the loop goes on, while one found inside
        // a directory ends the run with 1.
        if (QFileInfo(given).isFile()) {
            replayed += replay(given) ? 1 : 0;
            continue;
        }
        for (QDirIterator files(given, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
            if (!replay(files.next()))
                return 1;
            else
                ++replayed;
    }
    // Nothing replayed (an empty directory, or only unreadable files) is a failure.
    if (replayed == 0) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    std::printf("replayed %d inputs\n", replayed);
    return 0;
}
