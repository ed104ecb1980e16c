/*
 * Builds the views' context menu once, with each item created disabled and collected, together
 * with the submenu actions, in m_available. The items are re-evaluated every time the menu is
 * about to show. Enabling follows whether the search has results. Show on the left is then turned
 * off again while the Contact page is beside the views, and the album item's caption follows the
 * group view.
 */
#include "ViewsContextMenu.h"

#include "ContactSearch.h"
#include "TranslateText.h"
#include "ViewsHost.h"

ViewsContextMenu::ViewsContextMenu(const ContactSearch& search, const ViewsHost& host,
                                   QWidget* parent)
    : QMenu(parent), m_search(search), m_host(host)
{
    setObjectName(QStringLiteral("PopupMenuPhoto"));
    // Captions carry their mnemonic; the translation table gives each language its own.
    item(this, "Open1", "&Open", true); // no action of its own
    item(this, "SlideShow1", "&Slide Show", true);
    m_showOnTheLeft = item(this, "Showontheleft1", "Show on the &left", true);
    item(this, "Takepicture1", "&Take picture", true);
    // A submenu is enabled through its menu action, which joins m_available like an item.
    QMenu* email = addMenu(TranslateText(QStringLiteral("&E-mail")));
    email->menuAction()->setObjectName(QStringLiteral("Email1"));
    m_available << email->menuAction();
    item(email, "Tothiscontact1", "To &this contact", true);
    item(email, "Toallcontacts1", "To &all contacts", true);
    item(this, "ImportFromVeltrano1", "&Import contact information from Veltrano", true);
    item(this, "ExportToVeltranoGroup1", "E&xport contact information to Veltrano group", true);
    QMenu* backup = addMenu(TranslateText(QStringLiteral("&Backup to Veltrano")));
    backup->menuAction()->setObjectName(QStringLiteral("BackupToVeltrano1"));
    m_available << backup->menuAction();
    item(backup, "Thiscontact1", "&This contact", true);
    item(backup, "Allcontacts1", "&All contacts", true);
    m_groupItem = item(this, "Jointoalbum1", "&Join to album", true);
    item(this, "Print1", "&Print", true);
    m_remove = item(this, "Remove1", "&Remove", true);
    connect(this, &QMenu::aboutToShow, this, &ViewsContextMenu::PopupMenuPhotoPopup);
}

QAction* ViewsContextMenu::item(QMenu* menu, const char* objectName, const char* caption,
                                bool available)
{
    QAction* action = menu->addAction(TranslateText(QLatin1String(caption)));
    action->setObjectName(QLatin1String(objectName));
    // Items start disabled until the menu's first showing sets them.
    action->setEnabled(false);
    if (available)
        m_available << action;
    return action;
}

void ViewsContextMenu::PopupMenuPhotoPopup()
{
    const bool any = m_search.ResultCount() > 0;
    // With no results, every collected item and submenu is disabled.
    for (QAction* action : std::as_const(m_available))
        action->setEnabled(any);
    // Runs after the general rule, so it overrides it.
    if (m_host.contactPageBeside())
        m_showOnTheLeft->setEnabled(false);
    // The caption is translated again on each showing: it reads "Remove from album" in a group
    // view and "Join to album" otherwise.
    m_groupItem->setText(TranslateText(m_host.viewMode().groupView
                                           ? QStringLiteral("Remove from &album")
                                           : QStringLiteral("&Join to album")));
}
