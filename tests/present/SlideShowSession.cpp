/*
 * Fills the program's tables with numbered contacts that each carry a drawn JPEG, then drives the
 * modal slide show from its tab. contactName and contactColor turn a number into the name and
 * colour the tests later look for. writeContacts must run before the program starts. duringShow
 * starts a 5 ms poll before pressing Start, because the click does not return until the show's
 * window has closed, and the poll's timeouts are served from inside that window's event loop.
 */
#include "SlideShowSession.h"

#include "ContactStore.h"
#include "ContactTables.h"
#include "ContactsVeltrano.h"
#include "FormSlideShow.h"
#include "ProgramDirectory.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QTest>
#include <QTimer>

namespace SlideShowSession {

QString contactName(int number)
{
    // The number is padded to two digits with zeros: 7 gives "Contact 07".
    return QStringLiteral("Contact %1").arg(number, 2, 10, QLatin1Char('0'));
}

QColor contactColor(int number)
{
    // The hue steps 47 degrees and wraps at 360, with saturation and value fixed at 230. For
    // example, contact 8 gets 376 % 360 = 16.
    return QColor::fromHsv((number * 47) % 360, 230, 230);
}

void writeContacts(int count)
{
    ContactsVeltrano::ensureDataDirectory();
    ContactTables tables(ProgramDirectory::dataDirectory());
    tables.openContactTables();
    for (int number = 1; number <= count; ++number) {
        // A head and shoulders on the contact's colour.
        QImage picture(300, 240, QImage::Format_RGB32);
        picture.fill(contactColor(number));
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(contactColor(number).lighter(160));
            painter.drawEllipse(QPointF(150, 95), 48, 56);
            // The chord's angles are in sixteenths of a degree, so this is the upper half of a
            // 160-pixel circle centred at (150, 240). It forms shoulders that meet the picture's
            // bottom edge.
            painter.drawChord(QRectF(70, 160, 160, 160), 0, 180 * 16);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG", 95);
        NewContact contact(contactName(number));
        contact.with(&Contact::picture, bytes);
        saveMembership(tables.ClientDataSetNamesGroups,
                       saveContact(tables.ClientDataSetPhotos, contact), QString());
    }
    tables.closeAll();
}

void duringShow(UserSession& user, const std::function<void(TFormSlideShow&)>& body)
{
    bool ran = false;
    QTimer poll;
    poll.setInterval(5);
    // The `ran` flag keeps the body to one run, even if a timeout is already queued when the poll
    // is stopped.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* show = qobject_cast<TFormSlideShow*>(QApplication::activeModalWidget());
        if (!show || ran)
            return;
        ran = true;
        poll.stop();
        QVERIFY(QTest::qWaitForWindowExposed(show));
        body(*show);
        if (show->isVisible())
            QTest::keyClick(show, Qt::Key_Escape);
    });
    poll.start();
    user.showPage(QStringLiteral("TabSheetSlideShow"));
    user.click(QStringLiteral("BitBtnStartSlideShow2"));
    // The click returns once the show's window has closed. If no show window appeared, this stops
    // the poll from firing later.
    poll.stop();
}

} // namespace SlideShowSession
