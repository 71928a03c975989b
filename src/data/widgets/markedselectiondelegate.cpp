/*
 * Paints tree items the standard way, except where AreaTree::marksSelection, given the selected
 * flag and the item's row, asks for a mark; then it draws the selected icon itself, followed by
 * the text in red on a yellow box.
 */
#include "data/widgets/markedselectiondelegate.h"

#include "data/areatree.h"

#include <QApplication>
#include <QPainter>

const QColor MarkedSelectionDelegate::MarkText(255, 0, 0);
const QColor MarkedSelectionDelegate::MarkBackground(255, 255, 0);

void MarkedSelectionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    if (!AreaTree::marksSelection(selected, index.row())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The style's own rectangles place the icon and the text where the standard painting would put
    // them.
    const QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);

    painter->save();
    // The icon in its selected picture, then the text red on a yellow text rectangle.
    const QPixmap icon = opt.icon.pixmap(opt.decorationSize, QIcon::Selected);
    painter->drawPixmap(iconRect.topLeft(), icon);
    // The box starts at the text rectangle's left edge, takes the row's full height and is 6
    // pixels wider than the text, leaving 3 on each side for drawText below.
    const QRect textBox(textRect.left(), opt.rect.top(),
                        opt.fontMetrics.horizontalAdvance(opt.text) + 6, opt.rect.height());
    painter->fillRect(textBox, MarkBackground);
    painter->setPen(MarkText);
    painter->setFont(opt.font);
    painter->drawText(textBox.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, opt.text);
    painter->restore();
}
