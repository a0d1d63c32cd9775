#include "toolkit/qt/itemheight.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QPointer>

namespace toolkit {

namespace {

// Wraps the delegate the style chose for the box (a menu-like one under Fusion, a plain one
// under Windows) rather than replacing it, so that the items keep the style's look.
class TFixedHeightDelegate final : public QAbstractItemDelegate {
public:
    TFixedHeightDelegate(QAbstractItemDelegate* inner, int pixels, QObject* parent)
        : QAbstractItemDelegate(parent), m_inner(inner), m_pixels(pixels)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_inner)
            m_inner->paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int width = m_inner ? m_inner->sizeHint(option, index).width() : option.rect.width();
        return {width, m_pixels};
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        return m_inner && m_inner->editorEvent(event, model, option, index);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        return m_inner && m_inner->helpEvent(event, view, option, index);
    }

private:
    QPointer<QAbstractItemDelegate> m_inner;
    int m_pixels = 0;
};

}  // namespace

void SetItemHeight(QComboBox* box, int pixels)
{
    box->setItemDelegate(new TFixedHeightDelegate(box->itemDelegate(), pixels, box));
}

}  // namespace toolkit
