#include "titlebar/svgtitlebarbutton.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

QByteArray strokeSvgPaths(const QByteArray &svg, const QString &colorName)
{
    QByteArray out;
    QXmlStreamReader reader(svg);
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"path") {
            writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            const QXmlStreamNamespaceDeclarations ns = reader.namespaceDeclarations();
            for (const QXmlStreamNamespaceDeclaration &decl : ns)
                writer.writeNamespace(decl.namespaceUri().toString(), decl.prefix().toString());
            QXmlStreamAttributes attributes = reader.attributes();
            bool replaced = false;
            for (QXmlStreamAttribute &attribute : attributes) {
                if (attribute.qualifiedName() == u"stroke") {
                    attribute = QXmlStreamAttribute(QStringLiteral("stroke"), colorName);
                    replaced = true;
                }
            }
            if (!replaced)
                attributes.append(QStringLiteral("stroke"), colorName);
            writer.writeAttributes(attributes);
        } else if (reader.tokenType() != QXmlStreamReader::Invalid) {
            writer.writeCurrentToken(reader);
        }
    }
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
    _svgDom = strokeSvgPaths(_svgDom, _getColors().first.name());
    QSvgRenderer renderer(_svgDom);
    renderer.render(&painter, QRectF(0, 0, width(), height()));
}
