// Saves contacts in an endless loop and reports every save that returned, one line each,
// so that a test can kill it at any moment and check that nothing reported was lost.
#include "ContactTables.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    ContactTables tables(QString::fromLocal8Bit(argv[1]));
    tables.openContactTables();
    Table& photos = tables.ClientDataSetPhotos;
    Table& groups = tables.ClientDataSetNamesGroups;
    for (int n = 0;; ++n) {
        photos.append();
        photos.setString("Name", QStringLiteral("Contact %1").arg(n));
        if (n % 3 == 0)
            photos.setBlob("Thumbnail", QByteArray(4096 + n, char(n)));
        photos.post();
        const qint64 ordem = photos.asInteger("Ordem");
        std::printf("C %lld %d\n", ordem, n);
        std::fflush(stdout);

        groups.append();
        groups.setInteger("OrderPhotos", ordem);
        groups.setString("Group", QStringLiteral("GROUP:\\Crash"));
        groups.post();
        std::printf("M %lld %lld\n", groups.asInteger("Order"), ordem);
        std::fflush(stdout);

        photos.edit();
        photos.setString("PhoneMobile", QString::number(n));
        photos.post();
        std::printf("E %lld %d\n", ordem, n);
        std::fflush(stdout);
    }
}
