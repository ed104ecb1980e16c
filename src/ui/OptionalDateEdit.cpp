#include "OptionalDateEdit.h"

#include "ShortDate.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

namespace {

// The edit's lowest date stands for "no date" and shows as an empty field.
const QDate NoDate(100, 1, 1);

} // namespace

OptionalDateEdit::OptionalDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(ShortDateFormat(locale()));
    setMinimumDate(NoDate);
    setSpecialValueText(QStringLiteral(" "));
    showDate(std::nullopt);
    connect(this, &QAbstractSpinBox::editingFinished, this, &OptionalDateEdit::settle);
    // Dates set by the program are set with the signals blocked: a change here is the user's.
    connect(this, &QDateEdit::dateChanged, this, [this] { m_blankUntilChanged = false; });
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(calendarWidget(), signal, this, [this](QDate date) {
            m_blankUntilChanged = false;
            setDate(date);
            settle();
        });
}

void OptionalDateEdit::showDate(std::optional<QDate> date)
{
    const QSignalBlocker blocker(this);
    setDate(date.value_or(NoDate));
    m_settled = date;
    m_blankUntilChanged = false;
}

std::optional<QDate> OptionalDateEdit::shownDate() const
{
    return date() == NoDate ? std::nullopt : std::optional<QDate>(date());
}

void OptionalDateEdit::clearDate()
{
    const bool hadDate = shownDate() || m_settled;
    showDate(std::nullopt);
    if (hadDate)
        emit datePicked(std::nullopt);
}

void OptionalDateEdit::settle()
{
    // Its own calendar taking the focus is no leaving: the user is still choosing. A window
    // being closed or destroyed takes the focus too, with nobody choosing anything.
    if (calendarWidget()->isVisible() || !isVisible())
        return;
    if (m_blankUntilChanged) {
        showDate(std::nullopt);
        return;
    }
    const std::optional<QDate> date = shownDate();
    if (date == m_settled)
        return;
    m_settled = date;
    emit datePicked(date);
}

void OptionalDateEdit::showTodayWhileBlank()
{
    if (shownDate())
        return;
    const QSignalBlocker blocker(this);
    setDate(QDate::currentDate());
    m_blankUntilChanged = true;
}

void OptionalDateEdit::focusInEvent(QFocusEvent* event)
{
    showTodayWhileBlank();
    QDateEdit::focusInEvent(event);
}

// The calendar opens on today in a field that was empty.
void OptionalDateEdit::mousePressEvent(QMouseEvent* event)
{
    showTodayWhileBlank();
    QDateEdit::mousePressEvent(event);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter confirms the date shown, even today's in a field that was empty.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_blankUntilChanged = false;
    if (separatorAlreadyPassed(event->text())) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

// Once a part of the date is complete ("21" for the day) the edit moves on to the next part by
// itself. The separator the user types next ("21/") must not move on a second time, past the
// month, or "21/12/1970" would end up as a day, today's month and the year 1219.
bool OptionalDateEdit::separatorAlreadyPassed(const QString& typed) const
{
    if (typed.size() != 1 || typed.front().isLetterOrNumber() || !typed.front().isPrint())
        return false;
    const QString shown = lineEdit()->text();
    const int at = lineEdit()->hasSelectedText() ? lineEdit()->selectionStart()
                                                 : lineEdit()->cursorPosition();
    int separatorStart = at;
    while (separatorStart > 0 && !shown.at(separatorStart - 1).isLetterOrNumber())
        --separatorStart;
    return shown.mid(separatorStart, at - separatorStart).contains(typed.front());
}

void OptionalDateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        const QSignalBlocker blocker(this);
        setDisplayFormat(ShortDateFormat(locale()));
    }
    QDateEdit::changeEvent(event);
}
