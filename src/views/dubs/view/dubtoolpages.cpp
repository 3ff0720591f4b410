/*
 * Supplies the two concrete dubbing pages, each an object name plus a factory function for its
 * editor.
 */
#include "views/dubs/view/dubtoolpages.h"

#include "views/dubs/view/srt_to_dub.h"
#include "views/dubs/view/text_to_dub.h"

namespace {

template <class Editor>
DubView *make_editor(QWidget *parent, const QVariantMap &item)
{
    return new Editor(parent, item);
}

}  // namespace

// The leading :: is needed: the inherited member SrtDubView hides the class name here.
SrtToDub::SrtToDub(QWidget *parent, const QVariantMap &item)
    : DubFlowPage(parent, item, QStringLiteral("SrtToDub"), &make_editor<::SrtDubView>)
{
}

TextToDub::TextToDub(QWidget *parent, const QVariantMap &item)
    : DubFlowPage(parent, item, QStringLiteral("TextToDub"), &make_editor<TextDubView>)
{
}
