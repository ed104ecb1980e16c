#pragma once

#include "ContactHome.h"
#include "ContactRules.h"
#include "ContactSnapshot.h"
#include "FixedClock.h"
#include "FormContactManager.h"
#include "ProgramState.h"
#include "ScriptedPrompter.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <utility>

// The real main window over a fresh program directory, with contacts put straight into the
// tables through the contact rules.
struct BrowsingWindow : ContactHome {
    ContactSnapshots snapshots;
    FixedClock clock;
    ScriptedPrompter prompter;
    TFormContactManager main{tables, snapshots, clock};

    using Fields = QList<std::pair<QString, QVariant>>;

    BrowsingWindow()
    {
        main.setPrompter(&prompter);
        openTables();
        ProgramState::StartupInProgress = false;
        main.resize(1200, 900);
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            qFatal("the main window was not shown");
    }

    template <class T = QWidget> T* find(const char* name)
    {
        T* widget = main.findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    // A contact with its first membership row (in `group`), its fields stored as given;
    // answers its key.
    qint64 add(const QString& name, const Fields& fields = {}, const QString& group = {})
    {
        NewContact contact(name);
        for (const auto& [field, value] : fields)
            contact.stored(field, value);
        if (!group.isEmpty())
            contact.in(group);
        return addThroughRules(tables, main.lifecycle(), contact);
    }
    // Another membership row for the contact just added.
    void joinLastAdded(const QString& group)
    {
        QVERIFY(joinThroughRules(tables, main.lifecycle(),
                                 photos().asInteger(QStringLiteral("Ordem")), group));
    }
    // What start-up does once the tables are filled.
    void ready()
    {
        main.lifecycle().RebuildIndexes();
        main.lifecycle().ReapplyFilter();
    }

    // The names the given view shows, in order.
    QStringList shownNames(const char* view = "DBGridListaFotos")
    {
        const QAbstractItemModel* model = find<QAbstractItemView>(view)->model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }
    void type(const char* edit, const QString& text)
    {
        QTest::keyClicks(find<QLineEdit>(edit), text);
    }
    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    QString caption() const { return main.windowTitle(); }
};

// A JPEG of one colour, as a stored picture.
inline QByteArray jpegOf(const QColor& color, const QSize& size = {120, 90})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}
