/*
 * Drives the Search page of a BrowsingWindow fixture through its own controls and checks which
 * contact names the views show. Three contacts with different fields are added. Then text edits,
 * list boxes, radio groups, calendars, the searches check box and Search menu actions are used the
 * way a user would use them. The checks cover the shown names, the window caption, the visibility
 * of the date controls and the tab each menu item opens. One test forces the search index to be
 * built in the background and types before the build ends. Another writes a calendar date into the
 * current contact and reads it back.
 */
#include "BrowsingFixture.h"
#include "DayNumber.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>

// The Search page driven through its controls: every keystroke narrows the views at once.
class TestSearchPage : public QObject {
    Q_OBJECT

    // Three contacts whose fields tell them apart.
    static void addThree(BrowsingWindow& w)
    {
        // Ann has every searched field and a thumbnail; Bob lacks some fields; Cid has only code,
        // city, treatment and date. Treatments are written "Mr.", "MRS." and "mr." to test case,
        // and genders "m" and "F".
        w.add("Ann Lee", {{"Code", "A-17"},
                          {"Company", "Padaria Sol"},
                          {"PhoneHome", "555-1200"},
                          {"PhoneWork", "777-3400"},
                          {"EmailAddress", "ann@sol.pt"},
                          {"Address1", "Rua Nova"},
                          {"Address2", "2 Esq"},
                          {"City", "Porto"},
                          {"StateProvince", "Norte"},
                          {"CountryRegion", "Portugal"},
                          {"ZipCode", "4000-001"},
                          {"Fax", "555-9999"},
                          {"Pager", "P-1"},
                          {"Treatment", "Mr."},
                          {"Gender", "m"},
                          {"Date", DayNumber::fromDate(QDate(2020, 5, 1))},
                          {"Thumbnail", jpegOf(Qt::red)}});
        w.add("Bob Ray", {{"Code", "B-22"},
                          {"Company", "Tasca Lua"},
                          {"PhoneHome", "555-1201"},
                          {"EmailAddress", "bob@lua.pt"},
                          {"City", "Braga"},
                          {"Treatment", "MRS."},
                          {"Gender", "F"},
                          {"Date", DayNumber::fromDate(QDate(2021, 1, 10))}});
        w.add("Cid Paz", {{"Code", "C-30"},
                          {"City", "Faro"},
                          {"Treatment", "mr."},
                          {"Date", DayNumber::fromDate(QDate(2022, 9, 30))}});
        // Called after all contacts are added, so the window starts from the full set.
        w.ready();
    }
    // The Search page on its "Date, type" tab, through the Search menu.
    static void openDateTab(BrowsingWindow& w)
    {
        // Date1 is the menu item that opens the page on this tab; qWaitFor processes events until
        // the treatments list shows or the wait times out.
        w.main.findChild<QAction*>("Date1")->trigger();
        QVERIFY(QTest::qWaitFor([&w] { return w.find("ListBoxSearchTreatments")->isVisible(); }));
    }
    static void chooseRadio(BrowsingWindow& w, const char* group, int item)
    {
        // Button names join the group name, "Item" and the index, for example
        // "RadioGroupSearchDatesItem1".
        auto* radio = w.find<QRadioButton>(
            qPrintable(QStringLiteral("%1Item%2").arg(QLatin1String(group)).arg(item)));
        // On the indicator: the button answers clicks on its indicator and text only.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    static void selectItems(BrowsingWindow& w, const char* list, const QStringList& texts)
    {
        auto* box = w.find<QListWidget>(list);
        for (const QString& text : texts) {
            // Exact matching, so "M" cannot pick an item whose text only contains M.
            const auto items = box->findItems(text, Qt::MatchExactly);
            QVERIFY2(!items.isEmpty(), qPrintable(text));
            // Clicks at the centre of the item's rectangle in viewport coordinates; the "two
            // genders" row expects both clicked items to stay selected.
            QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                              box->visualItemRect(items.first()).center());
        }
    }

private slots:
    void eachFieldEditNarrowsTheViews_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("name, any case") << "EditSearchName"
                                        << "LEE" << QStringList{"Ann Lee"};
        QTest::newRow("code") << "EditSearchCode"
                              << "b-2" << QStringList{"Bob Ray"};
        QTest::newRow("company") << "EditSearchCompany"
                                 << "sol" << QStringList{"Ann Lee"};
        QTest::newRow("phone, any number") << "EditSearchPhone"
                                           << "3400" << QStringList{"Ann Lee"};
        // Ann's home number ends in 1200 and her work number starts with 777; with spaces between
        // them the search matches, while "1200777" in the next row matches nobody.
        QTest::newRow("phone over the separator") << "EditSearchPhone"
                                                  << "1200   777" << QStringList{"Ann Lee"};
        QTest::newRow("phone without the separator") << "EditSearchPhone"
                                                     << "1200777" << QStringList{};
        QTest::newRow("e-mail") << "EditSearchEmailAddress"
                                << "@lua" << QStringList{"Bob Ray"};
        // "nova" is in Address1 and "2" in Address2, so the search spans both street lines.
        QTest::newRow("street, both lines") << "EditSearchStreet"
                                            << "nova  2" << QStringList{"Ann Lee"};
        // "ar" is found in Faro only, not in Porto or Braga.
        QTest::newRow("city") << "EditSearchCity"
                              << "ar" << QStringList{"Cid Paz"};
        QTest::newRow("state") << "EditSearchState"
                               << "nor" << QStringList{"Ann Lee"};
        QTest::newRow("region") << "EditSearchRegion"
                                << "tugal" << QStringList{"Ann Lee"};
        QTest::newRow("zip code") << "EditSearchZipCode"
                                  << "4000" << QStringList{"Ann Lee"};
        QTest::newRow("fax") << "EditSearchFax"
                             << "9999" << QStringList{"Ann Lee"};
        QTest::newRow("pager") << "EditSearchPager"
                               << "p-" << QStringList{"Ann Lee"};
    }
    void eachFieldEditNarrowsTheViews()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        BrowsingWindow w;
        addThree(w);
        w.type(qPrintable(edit), text);
        // Typing in a search field is expected to switch the searches check box on.
        QVERIFY(w.find<QCheckBox>("CheckBoxSearches")->isChecked());
        QCOMPARE(w.shownNames(), shown);
    }

    // Over many rows the window shows every contact before the search index is built on
    // another thread; a search typed meanwhile narrows the views once the index is there.
    void aSearchTypedBeforeTheIndexIsBuiltNarrowsOnceItIs()
    {
        BrowsingWindow w;
        w.add("Ann Lee");
        w.add("Bob Ray", {}, "GROUP:\\Friends");
        w.joinLastAdded({});
        // The threshold is static; it is lowered to 0 so two contacts are enough to build in the
        // background, then restored at once so other tests keep the normal value.
        const int backgroundFrom = ContactLifecycle::BuildInBackgroundFrom;
        ContactLifecycle::BuildInBackgroundFrom = 0;
        w.main.lifecycle().RebuildIndexesInBackground();
        ContactLifecycle::BuildInBackgroundFrom = backgroundFrom;
        w.main.lifecycle().ReapplyFilter();
        // Right after reapplying, the build is still pending and the views show both contacts
        // unfiltered.
        QVERIFY(w.main.lifecycle().indexBuildPending());
        QCOMPARE(w.shownNames(), QStringList({"Ann Lee", "Bob Ray"}));

        w.type("EditSearchName", "bob");
        // QTRY_ polls with the event loop running until the background build finishes and the
        // narrowed views arrive.
        QTRY_VERIFY(!w.main.lifecycle().indexBuildPending());
        QTRY_COMPARE(w.shownNames(), QStringList{"Bob Ray"});
        QVERIFY(w.caption().startsWith(QStringLiteral("Veltrano Contact Manager - 1 of 1 contacts.")));
        // Bob was added with the Friends group, so the albums combo must list it once the build is
        // done.
        QVERIFY(w.find<QComboBox>("ComboBoxAlbums")->findText("Friends") >= 0);
    }

    void theCheckBoxSwitchesTheSearchOffAndOn()
    {
        BrowsingWindow w;
        addThree(w);
        w.type("EditSearchName", "Bob");
        QCOMPARE(w.shownNames(), QStringList({"Bob Ray"}));
        auto* searches = w.find<QCheckBox>("CheckBoxSearches");
        // Unchecking shows all three and drops the filter note from the caption; checking again
        // brings back the earlier narrowing without retyping.
        QTest::mouseClick(searches, Qt::LeftButton);
        QVERIFY(!searches->isChecked());
        QCOMPARE(w.shownNames().size(), 3);
        QVERIFY(!w.caption().contains("Search filter"));
        QTest::mouseClick(searches, Qt::LeftButton);
        QCOMPARE(w.shownNames(), QStringList({"Bob Ray"}));
        QVERIFY(w.caption().endsWith("  Search filter is on."));
    }

    void datesFilterByDay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        QTest::addColumn<QStringList>("shown");
        // Mode 1 matches the exact day: only Bob's 2021-01-10.
        QTest::newRow("this date") << 1 << QDate(2021, 1, 10) << QDate() << QStringList{"Bob Ray"};
        // Mode 2 includes the chosen day, so Ann and Bob pass.
        QTest::newRow("until") << 2 << QDate(2021, 1, 10) << QDate()
                               << QStringList{"Ann Lee", "Bob Ray"};
        // Mode 3 from 2021-01-11 leaves only Cid's 2022 date.
        QTest::newRow("from") << 3 << QDate(2021, 1, 11) << QDate() << QStringList{"Cid Paz"};
        QTest::newRow("between, ends included")
            << 4 << QDate(2020, 5, 1) << QDate(2021, 1, 10) << QStringList{"Ann Lee", "Bob Ray"};
        // A range whose first date is after its second matches nobody.
        QTest::newRow("between reversed")
            << 4 << QDate(2022, 12, 1) << QDate(2020, 1, 1) << QStringList{};
    }
    void datesFilterByDay()
    {
        QFETCH(int, mode);
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        QFETCH(QStringList, shown);
        BrowsingWindow w;
        addThree(w);
        openDateTab(w);
        w.find<QCalendarWidget>("MonthCalendarSearchFirst")->setSelectedDate(first);
        // The second calendar matters only in mode 4, the range.
        if (second.isValid())
            w.find<QCalendarWidget>("MonthCalendarSearchSecond")->setSelectedDate(second);
        chooseRadio(w, "RadioGroupSearchDates", mode);
        QCOMPARE(w.shownNames(), shown);
        const bool between = mode == 4;
        QWidget* tab = w.find("TabSheetSearchDate");
        // isVisibleTo(tab) checks visibility relative to the tab, so the result does not depend on
        // whether the tab itself is on screen.
        QCOMPARE(w.find("MonthCalendarSearchSecond")->isVisibleTo(tab), between);
        QCOMPARE(w.find("Button38")->isVisibleTo(tab), !between);
        QCOMPARE(w.find("DateTimeActivePhotoInSearch")->isVisibleTo(tab), !between);
    }

    void treatmentsAndGendersSelectWholeValues_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("shown");
        // Selecting "Mr." matches Ann's "Mr." and Cid's "mr." but not Bob's "MRS.", so whole
        // values are compared without regard to case.
        QTest::newRow("Mr. in any case")
            << "ListBoxSearchTreatments" << QStringList{"Mr."} << QStringList{"Ann Lee", "Cid Paz"};
        QTest::newRow("Mrs. is not Mr.")
            << "ListBoxSearchTreatments" << QStringList{"MRS."} << QStringList{"Bob Ray"};
        QTest::newRow("gender") << "ListBoxSearchGender" << QStringList{"M"}
                                << QStringList{"Ann Lee"};
        QTest::newRow("two genders")
            << "ListBoxSearchGender" << QStringList{"M", "F"} << QStringList{"Ann Lee", "Bob Ray"};
    }
    void treatmentsAndGendersSelectWholeValues()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, items);
        QFETCH(QStringList, shown);
        BrowsingWindow w;
        addThree(w);
        openDateTab(w);
        selectItems(w, qPrintable(list), items);
        QCOMPARE(w.shownNames(), shown);
        // Button1 belongs to the gender list and Button43 to the treatments; the click is expected
        // to bring back all three contacts.
        w.click(list == QLatin1String("ListBoxSearchGender") ? "Button1" : "Button43");
        QCOMPARE(w.shownNames().size(), 3);
    }

    void photoModeSplitsByPicture()
    {
        BrowsingWindow w;
        addThree(w);
        openDateTab(w);
        // Mode 1 keeps contacts with a picture, only Ann; mode 2 keeps those without, Bob and Cid.
        chooseRadio(w, "RadioGroupSearchFotos", 1);
        QCOMPARE(w.shownNames(), QStringList({"Ann Lee"}));
        chooseRadio(w, "RadioGroupSearchFotos", 2);
        QCOMPARE(w.shownNames(), QStringList({"Bob Ray", "Cid Paz"}));
    }

    void clearAllFromTheMenuResetsEveryCriterion()
    {
        BrowsingWindow w;
        addThree(w);
        w.type("EditSearchName", "a");
        openDateTab(w);
        selectItems(w, "ListBoxSearchTreatments", {"MRS."});
        chooseRadio(w, "RadioGroupSearchFotos", 2);
        chooseRadio(w, "RadioGroupSearchDates", 1);
        // The criteria combine, and together they leave no contact.
        QCOMPARE(w.shownNames(), QStringList());
        // Clearing must empty the lists, set both radio groups back to item 0 and drop the filter
        // note from the caption.
        w.main.findChild<QAction*>("ClearAllSearchCriteria1")->trigger();
        QCOMPARE(w.shownNames(), QStringList({"Ann Lee", "Bob Ray", "Cid Paz"}));
        QVERIFY(w.find<QListWidget>("ListBoxSearchTreatments")->selectedItems().isEmpty());
        QVERIFY(w.find<QRadioButton>("RadioGroupSearchDatesItem0")->isChecked());
        QVERIFY(w.find<QRadioButton>("RadioGroupSearchFotosItem0")->isChecked());
        QCOMPARE(w.caption(), QStringLiteral("Veltrano Contact Manager - 1 of 3 contacts."));
        // Typing again starts from nothing but the new text.
        w.type("EditSearchName", "Cid");
        QCOMPARE(w.shownNames(), QStringList({"Cid Paz"}));
    }

    void searchMenuOpensThePageOnItsTabs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("tab");
        // Every item opens TabSheetSearch; these are the tab indexes expected in
        // PageControlDirectories.
        QTest::newRow("Folders") << "Folders1" << 0;
        QTest::newRow("Date") << "Date1" << 2;
        QTest::newRow("Links") << "Links1" << 3;
    }
    void searchMenuOpensThePageOnItsTabs()
    {
        QFETCH(QString, item);
        QFETCH(int, tab);
        BrowsingWindow w;
        w.ready();
        w.main.findChild<QAction*>(item)->trigger();
        QCOMPARE(w.find<QTabWidget>("PageControl1")->currentWidget()->objectName(),
                 QStringLiteral("TabSheetSearch"));
        QCOMPARE(w.find<QTabWidget>("PageControlDirectories")->currentIndex(), tab);
    }

    void activeContactDateFollowsAndSetsTheContact()
    {
        BrowsingWindow w;
        addThree(w);
        auto* active = w.find<QDateTimeEdit>("DateTimeActivePhotoInSearch");
        QCOMPARE(active->date(), QDate(2020, 5, 1)); // Ann, the first row
        w.find<QCalendarWidget>("MonthCalendarSearchFirst")->setSelectedDate(QDate(2019, 2, 3));
        // Writes the calendar's date into the current contact; the table must be back in Browse,
        // so the change is posted.
        w.click("ButtonCalendarToPhotoDate");
        QCOMPARE(w.photos().state(), TableState::Browse);
        QCOMPARE(w.photos().asDate("Date"), DayNumber::fromDate(QDate(2019, 2, 3)));
        QCOMPARE(w.main.settings().saveCounter, 4);
        w.find<QCalendarWidget>("MonthCalendarSearchFirst")->setSelectedDate(QDate(2000, 1, 1));
        // Button38 copies the contact's date back into the calendar, overwriting the 2000-01-01
        // just set.
        w.click("Button38");
        QCOMPARE(w.find<QCalendarWidget>("MonthCalendarSearchFirst")->selectedDate(),
                 QDate(2019, 2, 3));
    }
};

QTEST_MAIN(TestSearchPage)
#include "tst_SearchPage.moc"
