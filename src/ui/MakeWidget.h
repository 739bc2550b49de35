#pragma once

// Small builders for the widgets of the windows, all with the same order of
// arguments: the parent first, then the component name, which becomes the
// widget's objectName (tests and layout code find the widget by it).
//
//     auto *grpName = ui::make<QGroupBox>(PanName, "grpName");
//     auto *txtPrice = ui::numberEdit(grpName, "txtPrice");
//     auto *Splitter1 = ui::splitter(this, "Splitter1", Qt::Vertical);
//     ui::boldTitle(grpName);   // after its controls are in place

#include "ui/EditControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace korvalt::ui {

template <typename W> W *make(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A whole-number edit in which at most nine digits are typed, so that what is
// typed always fits the integer columns; a wider stored value is shown whole.
inline NumberEdit *numberEdit(QWidget *parent, const char *name)
{
    auto *edit = make<NumberEdit>(parent, name);
    edit->setMaxDigits(9);
    return edit;
}

// A splitter with a 3-pixel handle whose panels never collapse.
inline QSplitter *splitter(QWidget *parent, const char *name, Qt::Orientation orientation)
{
    auto *split = make<QSplitter>(parent, name);
    split->setOrientation(orientation);
    split->setHandleWidth(3);
    split->setChildrenCollapsible(false);
    return split;
}

inline QLabel *boldLabel(QWidget *parent, const char *name)
{
    auto *label = make<QLabel>(parent, name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The group's caption in bold type; the controls inside keep the normal type.
inline void boldTitle(QGroupBox *group)
{
    QFont normal = group->font();
    normal.setBold(false); // set, not inherited: the children keep it under a bold parent
    QFont bold = normal;
    bold.setBold(true);
    group->setFont(bold);
    for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(normal);
}

// A panel named `name` that holds one widget (or none yet) edge to edge.
inline QWidget *panel(const QString &name, QWidget *content)
{
    auto *p = new QWidget;
    p->setObjectName(name);
    auto *layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content);
    return p;
}

} // namespace korvalt::ui
