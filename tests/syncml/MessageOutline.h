#pragma once

#include <QDomDocument>
#include <QStringList>

// A SyncML message as one line per element, in document order: its path below the root, its
// attributes and its text ("SyncHdr/Target/LocURI = http://h"), so that messages can be
// compared element by element and a difference names the element.
inline void outlineElement(const QDomElement& element, const QString& path, QStringList& lines)
{
    QString line = path;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        line += QStringLiteral(" [%1=%2]").arg(attribute.name(), attribute.value());
    }
    if (element.firstChildElement().isNull() && !element.text().isEmpty())
        line += QStringLiteral(" = ") + element.text();
    lines << line;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        outlineElement(child, path.isEmpty() ? child.tagName() : path + QLatin1Char('/') + child.tagName(), lines);
}

inline QStringList messageOutline(const QByteArray& text)
{
    QDomDocument document;
    if (!document.setContent(text))
        return {QStringLiteral("not well-formed")};
    QStringList lines;
    outlineElement(document.documentElement(), QString(), lines);
    lines.first().prepend(document.documentElement().tagName());
    return lines;
}

// The lines of one part of a message: those whose path begins with the prefix.
inline QStringList outlinePart(const QStringList& outline, const QString& prefix)
{
    QStringList part;
    for (const QString& line : outline)
        if (line.startsWith(prefix))
            part << line;
    return part;
}
