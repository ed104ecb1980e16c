#pragma once

#include <QDateEdit>
#include <optional>

// A date edit that can show no date at all, and that hands on a date only once the user has
// settled on it: picked in its calendar, cleared, or typed and confirmed with Enter or by
// leaving the field. The steps of typing a date are never handed on.
class OptionalDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);

    // Shows the date, or an empty field; nothing is handed on.
    void showDate(std::optional<QDate> date);
    std::optional<QDate> shownDate() const;

public slots:
    // The user's "no date".
    void clearDate();

signals:
    void datePicked(std::optional<QDate> date);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A new locale brings its own order of day, month and year.
    void changeEvent(QEvent* event) override;

private:
    void settle();
    void showTodayWhileBlank();
    bool separatorAlreadyPassed(const QString& typed) const;

    std::optional<QDate> m_settled;
    // An empty field shows today while the user is in it, so that there are day, month and
    // year to type over; leaving it untouched leaves it empty.
    bool m_blankUntilChanged = false;
};
