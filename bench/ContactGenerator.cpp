/*
 * Fills the photos table and the name-group membership table with a chosen number of fake contacts
 * for the benchmarks. A single seed drives both the field values and a set of 32 generated
 * pictures, so one seed and one set of options always give the same data, and the UIDs depend only
 * on the contact's index. Each contact is posted to the photos table, its Ordem is read back, and
 * that number links one or two membership rows. Both tables are held in a batch for the whole run,
 * and an optional callback reports progress every thousand contacts.
 */
#include "ContactGenerator.h"

#include "ContactTables.h"
#include "DayNumber.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QUuid>
#include <vector>

namespace {

const char* const firstNames[] = {"Ana", "Bruno", "Carla", "Duarte", "Eva", "Filipe", "Graça",
                                  "Hugo", "Inês", "João", "Leonor", "Miguel", "Nuno", "Olga",
                                  "Paulo", "Rita", "Sofia", "Tiago", "Vera", "Xavier"};
const char* const lastNames[] = {"Silva", "Santos", "Ferreira", "Pereira", "Oliveira", "Costa",
                                 "Rodrigues", "Martins", "Jesus", "Sousa", "Fernandes",
                                 "Gonçalves", "Gomes", "Lopes", "Marques", "Alves", "Almeida",
                                 "Ribeiro", "Pinto", "Carvalho", "Teixeira", "Moreira"};
const char* const cities[] = {"Lisboa", "Porto", "Braga", "Coimbra", "Faro", "Aveiro", "Évora",
                              "Viseu", "Leiria", "Setúbal"};
const char* const streets[] = {"Rua Augusta", "Avenida da Liberdade", "Rua de Santa Catarina",
                               "Travessa do Carmo", "Largo do Rato", "Rua Direita"};
// Two of the seven entries are empty, so about two contacts in seven have no company.
const char* const companies[] = {"", "", "Tecnologia Atlântica", "Padaria Central",
                                 "Construções Norte", "Farmácia Lopes", "Banco do Mar"};
const char* const groups[] = {"GROUP:\\Family", "GROUP:\\Family\\Cousins", "GROUP:\\Friends",
                              "GROUP:\\Work", "GROUP:\\Club", "GROUP:\\Wedding guests"};
// One entry in seven is empty and leaves the treatment blank.
const char* const treatments[] = {"", "Mr.", "Mrs.", "Miss", "Dr.", "Prof.", "Eng."};

template <typename T, size_t N>
const char* pick(QRandomGenerator& random, T (&items)[N])
{
    // bounded(N) returns 0 to N - 1, so every entry of the array can be picked.
    return items[random.bounded(quint32(N))];
}

QString phone(QRandomGenerator& random, const char* prefix)
{
    // Each group of three digits lies in 100 to 999, giving for example "91 437 802".
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(prefix))
        .arg(random.bounded(100, 1000))
        .arg(random.bounded(100, 1000));
}

// A few dozen distinct pictures of about 20 KB, reused round-robin.
struct PictureSet {
    std::vector<QByteArray> jpegs;
    std::vector<QByteArray> icons;

    // A generator of its own with the same seed makes the pictures independent of how many values
    // the contact fields draw.
    explicit PictureSet(quint32 seed)
    {
        QRandomGenerator random(seed);
        for (int i = 0; i < 32; ++i) {
            QImage image(360, 270, QImage::Format_RGB32);
            // The hue steps by 11 degrees, so the 32 backgrounds run from 0 to 341 degrees and
            // stay distinct.
            image.fill(QColor::fromHsv(i * 11 % 360, 120, 200));
            QPainter painter(&image);
            for (int s = 0; s < 120; ++s) {
                painter.setBrush(QColor::fromRgb(random.generate()));
                painter.drawEllipse(random.bounded(360), random.bounded(270), random.bounded(10, 60),
                                    random.bounded(10, 60));
            }
            painter.end();
            QByteArray jpeg;
            QBuffer jpegBuffer(&jpeg);
            jpegBuffer.open(QIODevice::WriteOnly);
            // JPEG at quality 70 for the Thumbnail field; the icon below is a 50x50 BMP with 16
            // bits per pixel.
            image.save(&jpegBuffer, "JPG", 70);
            jpegs.push_back(jpeg);

            QByteArray bmp;
            QBuffer bmpBuffer(&bmp);
            bmpBuffer.open(QIODevice::WriteOnly);
            image.scaled(50, 50).convertToFormat(QImage::Format_RGB16).save(&bmpBuffer, "BMP");
            icons.push_back(bmp);
        }
    }
};

} // namespace

void generateContacts(ContactTables& tables, const GeneratorOptions& options,
                      const std::function<void(int)>& progress)
{
    QRandomGenerator random(options.seed);
    const PictureSet pictures(options.seed);
    Table& photos = tables.ClientDataSetPhotos;
    Table& memberships = tables.ClientDataSetNamesGroups;
    // A fixed day rather than the clock keeps the dates the same from run to run.
    const double today = DayNumber::fromDate(QDate(2026, 12, 1));

    photos.beginBatch();
    memberships.beginBatch();
    for (int n = 0; n < options.contacts; ++n) {
        const QString first = QString::fromUtf8(pick(random, firstNames));
        const QString last = QString::fromUtf8(pick(random, lastNames));
        photos.append();
        photos.setString("firstName", first);
        photos.setString("familyName", last);
        // The two spaces between the names are part of the generated value.
        photos.setString("Name", first + QStringLiteral("  ") + last);
        // A name-based UUID of the index under the null namespace, so contact n has the same
        // upper-case UID in every run.
        photos.setString("UID", QUuid::createUuidV5(QUuid(), QString::number(n))
                                    .toString(QUuid::WithoutBraces)
                                    .toUpper());
        photos.setString("Address1", QStringLiteral("%1, %2")
                                         .arg(QString::fromUtf8(pick(random, streets)))
                                         .arg(random.bounded(1, 300)));
        photos.setString("City", QString::fromUtf8(pick(random, cities)));
        photos.setString("ZipCode", QStringLiteral("%1-%2")
                                        .arg(random.bounded(1000, 9999))
                                        .arg(random.bounded(100, 999)));
        photos.setString("CountryRegion", QStringLiteral("Portugal"));
        photos.setString("PhoneMobile", phone(random, "91"));
        // Only even-numbered contacts get a home phone.
        if (n % 2 == 0)
            photos.setString("PhoneHome", phone(random, "21"));
        photos.setString("EmailAddress",
                         QStringLiteral("%1.%2%3@example.org").arg(first, last).arg(n).toLower());
        photos.setString("Company", QString::fromUtf8(pick(random, companies)));
        photos.setString("Treatment", QString::fromUtf8(pick(random, treatments)));
        // Even indexes are M and odd indexes are F.
        photos.setString("Gender", n % 2 ? QStringLiteral("F") : QStringLiteral("M"));
        // Up to 29999 days before the fixed day.
        photos.setDate("Date", today - random.bounded(30000));
        // bounded(1000) / 7.0 runs from 0 to about 142.7 days back, with fractional days.
        photos.setDate("ModificationTime", today - random.bounded(1000) / 7.0);
        if (options.pictureEvery > 0 && n % options.pictureEvery == 0) {
            // With pictureEvery 4, contacts 0, 4 and 8 get pictures 0, 1 and 2; after picture 31
            // the choice wraps back to 0.
            const size_t which = size_t(n / options.pictureEvery) % pictures.jpegs.size();
            photos.setString("NameOriginal",
                             QStringLiteral("/home/user/Pictures/contacts/%1.jpg").arg(n));
            photos.setString("Extension", QStringLiteral(".JPG"));
            photos.setBlob("Thumbnail", pictures.jpegs[which]);
            photos.setBlob("Thum50x50bmp", pictures.icons[which]);
        }
        photos.post();
        // The generator never sets Ordem, so the value is read from the posted row and used to
        // link its memberships.
        const qint64 ordem = photos.asInteger("Ordem");

        memberships.append();
        memberships.setInteger("OrderPhotos", ordem);
        // Every contact gets a membership with an empty group.
        memberships.setString("Group", QString());
        memberships.post();
        // Comparing against 1 % every keeps the extra row possible for every value: with 3 it goes
        // to contacts 1, 4, 7 and so on, while with 1 the right side is 0, so every contact gets
        // one.
        if (options.extraMembershipEvery > 0 && n % options.extraMembershipEvery == 1 % options.extraMembershipEvery) {
            memberships.append();
            memberships.setInteger("OrderPhotos", ordem);
            memberships.setString("Group", QString::fromUtf8(pick(random, groups)));
            memberships.post();
        }
        // Called at 1000, 2000 and so on; a count that is not a multiple of 1000 is never reported
        // at its end.
        if (progress && (n + 1) % 1000 == 0)
            progress(n + 1);
    }
    // The batches are closed in the reverse of the order they were opened.
    memberships.endBatch();
    photos.endBatch();
}
