/*
 * Turns a window's table of stored control settings into Qt widgets, and keeps their locked edges
 * in place as the window changes size. createControls makes each widget through make(), names it
 * after its row, and applies colours, geometry, font, focus and visibility before ordering tab
 * focus by tabIndex. applyLockedEdges finds the same widgets by name, so it must run after
 * createControls on the same parent and table. It recomputes a right or bottom edge from the
 * distance the designed geometry left to the design size's edge.
 */
#include "platform/controltable.h"

#include "platform/listbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

QFont fontFor(const ControlSettings& s) {
    QFont font = QApplication::font();
    // Courier gets a fallback monospace family and a typewriter hint, so a fixed-pitch font is
    // found where Courier itself is missing.
    if (s.fontName == QLatin1String("Courier")) {
        font.setFamilies({QStringLiteral("Courier"), QStringLiteral("Nimbus Mono PS")});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else if (s.fontName != QLatin1String("System")) {
        // A stored name may carry a stray line break ("Arial" CR LF); the family is what counts.
        font.setFamily(s.fontName.trimmed());
    }
    // The stored geometry was laid out where a font size counts screen pixels (a point at
    // 72 dpi); measured in real points at 96 dpi the captions would not fit their controls.
    if (s.fontSize > 0) {
        font.setPixelSize(s.fontSize);
    }
    font.setBold(s.bold);
    return font;
}

QWidget* make(const ControlSettings& s, QWidget* parent) {
    switch (s.kind) {
    case ControlKind::Button: {
        auto* b = new QPushButton(s.text, parent);
        b->setDefault(s.isDefault);
        b->setAutoDefault(false);
        return b;
    }
    case ControlKind::Label: {
        auto* l = new QLabel(parent);
        // Labels show outside text (published versions, paths): never let it pass for markup.
        l->setTextFormat(Qt::PlainText);
        l->setText(s.text);
        l->setWordWrap(s.multiline);
        l->setAlignment(s.alignment | (s.multiline ? Qt::AlignTop : Qt::AlignVCenter));
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        return l;
    }
    case ControlKind::ListBox:
        return new ListBox(parent);
    case ControlKind::TextArea: {
        auto* t = new QTextEdit(parent);
        t->setAcceptRichText(false);
        t->setPlainText(s.text);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return t;
    }
    case ControlKind::TextField: {
        auto* e = new QLineEdit(s.text, parent);
        e->setFrame(s.hasBorder);
        e->setAlignment(s.alignment);
        return e;
    }
    case ControlKind::CheckBox: {
        auto* c = new QCheckBox(s.text, parent);
        // State 2 makes the box tristate and starts it partly checked; 1 starts it checked, and
        // any other value unchecked.
        c->setTristate(s.state == 2);
        c->setCheckState(s.state == 2 ? Qt::PartiallyChecked : s.state == 1 ? Qt::Checked : Qt::Unchecked);
        return c;
    }
    case ControlKind::ProgressBar: {
        auto* p = new QProgressBar(parent);
        // state is the bar's maximum; 0 or below falls back to 100.
        p->setRange(0, s.state > 0 ? s.state : 100);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
    }
    }
    return nullptr;
}

void applyColours(QWidget* w, const ControlSettings& s) {
    // With neither colour set, the palette is left untouched and the widget keeps the one it
    // inherits.
    if (!s.textColor && !s.backgroundColor) {
        return;
    }
    QPalette palette = w->palette();
    if (s.textColor) {
        // The text colour goes to WindowText, used by labels and check boxes, and to Text, used by
        // fields and lists.
        palette.setColor(QPalette::WindowText, *s.textColor);
        palette.setColor(QPalette::Text, *s.textColor);
    }
    if (s.backgroundColor) {
        palette.setColor(QPalette::Base, *s.backgroundColor);
    }
    w->setPalette(palette);
}

} // namespace

void createControls(QWidget* parent, std::span<const ControlSettings> table) {
    for (const ControlSettings& s : table) {
        QWidget* w = make(s, parent);
        w->setObjectName(QString::fromLatin1(s.name));
        applyColours(w, s);
        w->setGeometry(s.geometry);
        w->setFont(fontFor(s));
        // Labels never take focus, whatever tabStop says; other controls without tabStop take
        // focus only by click.
        w->setFocusPolicy(s.tabStop && s.kind != ControlKind::Label ? Qt::StrongFocus : Qt::ClickFocus);
        if (s.kind == ControlKind::Label) {
            w->setFocusPolicy(Qt::NoFocus);
        }
        w->setVisible(s.visible);
    }
    std::vector<const ControlSettings*> order;
    for (const ControlSettings& s : table) {
        order.push_back(&s);
    }
    // stable_sort keeps table order among equal tabIndex values, so ties tab in the order they
    // were listed.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->tabIndex < b->tabIndex; });
    QWidget* previous = nullptr;
    for (const ControlSettings* s : order) {
        auto* w = parent->findChild<QWidget*>(QString::fromLatin1(s->name), Qt::FindDirectChildrenOnly);
        // Labels are left out of the chain; each focusable widget is set to follow the one before
        // it.
        if (w->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        if (previous) {
            QWidget::setTabOrder(previous, w);
        }
        previous = w;
    }
}

void applyLockedEdges(QWidget* parent, std::span<const ControlSettings> table, QSize designSize) {
    const QSize now = parent->size();
    for (const ControlSettings& s : table) {
        const bool right = s.locks & LockRight;
        const bool bottom = s.locks & LockBottom;
        if (!right && !bottom) {
            continue;
        }
        auto* w = parent->findChild<QWidget*>(QString::fromLatin1(s.name), Qt::FindDirectChildrenOnly);
        // Starts from the current geometry, so the left or top position is kept; the stored
        // geometry only supplies the margins. For example, with design width 600 and a control at
        // x 10 and width 580, the right margin is 10. At window width 800, a control also locked
        // left widens to 780, and one not locked left moves to x 210.
        QRect g = w->geometry();
        const QRect& d = s.geometry;
        if (right) {
            const int rightMargin = designSize.width() - d.x() - d.width();
            if (s.locks & LockLeft) {
                // Never negative: a window narrower than the control's left plus its margin gives
                // width 0.
                g.setWidth(std::max(0, now.width() - g.x() - rightMargin));
            } else {
                g.moveLeft(now.width() - rightMargin - g.width());
            }
        }
        if (bottom) {
            const int bottomMargin = designSize.height() - d.y() - d.height();
            if (s.locks & LockTop) {
                g.setHeight(std::max(0, now.height() - g.y() - bottomMargin));
            } else {
                g.moveTop(now.height() - bottomMargin - g.height());
            }
        }
        w->setGeometry(g);
    }
}

} // namespace platform
