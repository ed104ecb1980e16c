/*
 * Turns the targets chosen for a source's columns into steps, and fills one contact per row from
 * them. The constructor keeps a step for each column whose target is a real field. It attaches the
 * known header set's role only while the chosen target still equals that role's proposal.
 * contactOf walks the steps in column order. Steps without a role go through takeChosen, which
 * writes or appends as the user chose. Steps with a role fill a field only while it is empty, keep
 * to the first address the row fills (from addressOf), can be moved by a label column, and gather
 * date parts that are put together after the loop.
 */
#include "ImportPlan.h"

#include "ImportMapping.h"
#include "ShortDate.h"

namespace {

using DatePart = ColumnRole::DatePart;

// target must be a position in ImportTargets(), because it is used as an index as it is.
QString Contact::*textOf(int target)
{
    return ImportTargets()[size_t(target)].text;
}

bool isDate(int target)
{
    // The constructor drops target 0 ("none"), so among the steps a null member pointer means the
    // Date target.
    return textOf(target) == nullptr;
}

// A date written in the user's short format, or as year-month-day as some exports write it.
QDate dateFromText(const QString& text)
{
    // The user's short format is tried first. Only when it fails is the trimmed text read as
    // year-month-day, as in "1984-03-07".
    const QDate date = ShortDateFromText(text);
    return date.isValid() ? date : QDate::fromString(text.trimmed(), Qt::ISODate);
}

// Some address books write a date they do not have as zeros ("0/0/00"): no date, rather than
// a date that cannot be read.
bool isZeroDate(const QString& text)
{
    // True only when the text has at least one digit, every digit is 0 and there is no letter.
    // "0/0/00" gives true; "" and "/" give false because they have no digit; "0/0/01" gives false.
    bool digits = false;
    for (const QChar c : text) {
        if (c.isLetter() || (c.isDigit() && c != QLatin1Char('0')))
            return false;
        digits = digits || c.isDigit();
    }
    return digits;
}

// A date given in parts over several columns; the first of them answers for it when unread.
struct DateParts {
    int year = 0, month = 0, day = 0;
    qsizetype firstColumn = -1;

    void take(DatePart part, const QString& value, qsizetype column)
    {
        bool number = false;
        const int read = value.trimmed().toInt(&number);
        int& into = part == DatePart::Year ? year : part == DatePart::Month ? month : day;
        // A part that is not a number is stored as -1, which makes the assembled QDate invalid. A
        // part with no column stays 0, which does the same.
        into = number ? read : -1;
        // The lowest column among the parts is kept, so the report names the leftmost date column
        // whatever order the parts arrive in.
        if (firstColumn < 0 || column < firstColumn)
            firstColumn = column;
    }
};

} // namespace

ImportPlan::ImportPlan(const QStringList& columns, const std::vector<int>& targets)
{
    // The roles are computed again from the column names, so that each step can tell whether its
    // target is still the proposal.
    const auto roles = KnownLayoutRoles(columns);
    const int count = int(ImportTargets().size());
    for (size_t column = 0; column < targets.size(); ++column) {
        const int target = targets[column];
        // Only positions 1 to count-1 become steps: 0 is "none", and other values do not name a
        // target.
        if (target <= 0 || target >= count)
            continue;
        Step step{qsizetype(column), target, std::nullopt};
        // The role is kept only when the user left the proposed target. A column sent elsewhere
        // becomes a chosen step with no label, address or date part.
        if (roles && column < roles->size() && (*roles)[column].target == target)
            step.role = (*roles)[column];
        m_steps.push_back(step);
    }
}

bool ImportPlan::givesNames() const
{
    for (const Step& step : m_steps) {
        // Date steps give a null pointer, which matches none of the four name members.
        const QString Contact::*text = textOf(step.target);
        if (text == &Contact::name || text == &Contact::firstName ||
            text == &Contact::middleName || text == &Contact::familyName)
            return true;
    }
    return false;
}

int ImportPlan::addressOf(const QStringList& cells) const
{
    int first = 0;
    for (const Step& step : m_steps) {
        // Only steps with a role and an address count. Cells past the end of a short row are
        // skipped.
        if (!step.role || step.role->address == 0 || step.column >= cells.size())
            continue;
        // Takes the lowest address number whose column has a non-blank first entry. A row filling
        // only the business city (2) and the home street (1) gives 1.
        if (!FirstEntry(cells[step.column]).trimmed().isEmpty() &&
            (first == 0 || step.role->address < first))
            first = step.role->address;
    }
    return first;
}

Contact ImportPlan::contactOf(const QStringList& cells, bool append,
                              std::vector<qsizetype>& unread) const
{
    Contact contact;
    // Computed once per row before the loop, so every address column is compared against the same
    // choice.
    const int address = addressOf(cells);
    DateParts dateParts;
    for (const Step& step : m_steps) {
        // Steps are in column order, so once one column lies past a short row's end, every later
        // one does too.
        if (step.column >= cells.size())
            break;
        const QString& cell = cells[step.column];
        if (!step.role) {
            takeChosen(contact, step, cell, append, unread);
            continue;
        }
        const ColumnRole& role = *step.role;
        const QString value = FirstEntry(cell);
        // Blank values are skipped, and so are the parts of any address other than the row's first
        // filled one. With address 1 chosen, all address-2 columns are ignored for this row.
        if (value.trimmed().isEmpty() || (role.address != 0 && role.address != address))
            continue;
        // A label column can move the value to another field row by row. For example, a phone
        // value labelled "Mobile" goes to Phone (mobile).
        const int target = role.labelColumn >= 0 && role.labelColumn < cells.size()
                               ? LabelledTarget(step.target, cells[role.labelColumn])
                               : step.target;
        if (!isDate(target)) {
            QString& text = contact.*textOf(target);
            // The first non-blank role column for a field wins; later ones with the same target
            // leave it as it is.
            if (text.isEmpty())
                text = value;
        } else if (role.datePart != DatePart::Whole) {
            dateParts.take(role.datePart, value, step.column);
        } else if (!contact.date && !isZeroDate(value)) {
            const QDate date = dateFromText(value);
            if (date.isValid())
                contact.date = date;
            else
                unread.push_back(step.column);
        }
    }
    // Parts are assembled only when no whole date was found and some part is non-zero; -1 counts
    // as non-zero. Year 1980, month 13, day 5 gives an invalid date and reports the first part
    // column.
    if (dateParts.firstColumn >= 0 && !contact.date &&
        (dateParts.year || dateParts.month || dateParts.day)) {
        const QDate date(dateParts.year, dateParts.month, dateParts.day);
        if (date.isValid())
            contact.date = date;
        else
            unread.push_back(dateParts.firstColumn);
    }
    // A name is composed only when no Name column filled it and the parts are not all blank.
    if (contact.name.isEmpty() && !(contact.firstName + contact.middleName + contact.familyName)
                                       .trimmed()
                                       .isEmpty())
        contact.name = composedName(contact.firstName, contact.middleName, contact.familyName);
    return contact;
}

void ImportPlan::takeChosen(Contact& contact, const Step& step, const QString& cell, bool append,
                            std::vector<qsizetype>& unread)
{
    if (isDate(step.target)) {
        // Blank and zero dates leave the contact's date untouched.
        if (cell.trimmed().isEmpty() || isZeroDate(cell))
            return;
        // Chosen date columns are read only in the short format, with no year-month-day fallback.
        // A later valid date replaces an earlier one.
        const QDate parsed = ShortDateFromText(cell);
        if (parsed.isValid())
            contact.date = parsed;
        else
            unread.push_back(step.column);
        return;
    }
    QString& text = contact.*textOf(step.target);
    // With append, "12" then "Main St" gives "12 Main St". An empty later cell adds nothing, while
    // an empty earlier field simply takes the next cell.
    if (!append || text.isEmpty())
        text = cell;
    else if (!cell.isEmpty())
        text += QLatin1Char(' ') + cell;
}
