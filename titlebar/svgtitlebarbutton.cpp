/*
 * Keeps an SVG icon as text and recolours it for each paint: the strokes of its paths are
 * rewritten in the current icon colour, then the result is rendered over the button's background.
 * An empty document means that there is no icon, and only the background is painted.
 */
#include "titlebar/svgtitlebarbutton.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Copies the document token by token and changes only path elements: with "#ffffff", a path with
// stroke="black" gets stroke="#ffffff", and one without a stroke gains that attribute.
QByteArray strokeSvgPaths(const QByteArray &svg, const QString &colorName)
{
    QByteArray out;
    QXmlStreamReader reader(svg);
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Names are copied as written: a namespace-aware copy would invent prefixes the
            // SVG renderer does not read.
            writer.writeStartElement(reader.qualifiedName().toString());
            // The reader reports namespace declarations apart from the attributes, so they have to
            // be written back by hand or prefixed names would lose their declaration.
            const QXmlStreamNamespaceDeclarations ns = reader.namespaceDeclarations();
            for (const QXmlStreamNamespaceDeclaration &decl : ns) {
                const QString name = decl.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                             : QStringLiteral("xmlns:") + decl.prefix().toString();
                writer.writeAttribute(name, decl.namespaceUri().toString());
            }
            QXmlStreamAttributes attributes = reader.attributes();
            if (reader.name() == u"path") {
                bool replaced = false;
                for (QXmlStreamAttribute &attribute : attributes) {
                    if (attribute.qualifiedName() == u"stroke") {
                        attribute = QXmlStreamAttribute(QStringLiteral("stroke"), colorName);
                        replaced = true;
                    }
                }
                if (!replaced)
                    attributes.append(QStringLiteral("stroke"), colorName);
            }
            for (const QXmlStreamAttribute &attribute : std::as_const(attributes))
                writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        } else if (reader.isEndElement()) {
            writer.writeEndElement();
        } else if (reader.tokenType() != QXmlStreamReader::Invalid) {
            writer.writeCurrentToken(reader);
        }
    }
    // An error may surface only after part of the output is written, so the partial copy is
    // discarded.
    if (reader.hasError())
        return {};
    return out;
}

SvgTitleBarButton::SvgTitleBarButton(const QString &iconPath, QWidget *parent) : TitleBarButton(parent)
{
    setIcon(iconPath);
}

void SvgTitleBarButton::setIcon(const QString &iconPath)
{
    QFile file(iconPath);
    if (!file.open(QFile::ReadOnly)) {
        // Drops the former icon too, so an unreadable path leaves a button without one.
        _svgDom.clear();
        return;
    }
    _svgDom = file.readAll();
    file.close();
}

void SvgTitleBarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    _fillBackground(painter);
    if (_svgDom.isEmpty())
        return;
    // Storing the result is repeatable, since the next paint replaces the stroke set here. A
    // document that is not well formed becomes empty, and later paints stop after the background.
    _svgDom = strokeSvgPaths(_svgDom, _getColors().first.name());
    QSvgRenderer renderer(_svgDom);
    // Stretches the icon's view box over the whole button.
    renderer.render(&painter, QRectF(0, 0, width(), height()));
}
