/*
 * Fits the data form's designed layout to a placement and a scale factor. Record must run first:
 * it stores each designed control's kind, designed rectangle in layout units, visibility, nesting
 * and font. Nothing is placed without that record. ApplyDataLayout then scales the fonts. In the
 * horizontal layout it puts the controls back at their designed places and widens them to their
 * minimum widths. In the vertical layout it stacks the header and reflows each field set at one
 * shared place. It then lines up the person rows made at run time with row 0. PlaceCtl turns units
 * into pixels through factor_, and MinWidthUnits divides by it again.
 */
#include "form/ui/DataFormLayout.h"

#include "form/FormBinding.h"
#include "form/LayoutUnits.h"
#include "form/ui/DataForm.h"
#include "form/ui/DesignedGeometry.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"
#include "model/modLog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace mero {

// QCheckBox is also a QAbstractButton, so it is tested before Button; anything unmatched counts as
// Picture.
CtlKind DataFormLayout::KindOf(const QWidget* w) {
    if (qobject_cast<const QLabel*>(w)) return CtlKind::Label;
    if (qobject_cast<const QComboBox*>(w)) return CtlKind::ComboBox;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)) return CtlKind::TextBox;
    if (qobject_cast<const QCheckBox*>(w)) return CtlKind::CheckBox;
    if (qobject_cast<const QAbstractButton*>(w)) return CtlKind::Button;
    if (qobject_cast<const QScrollBar*>(w)) return CtlKind::ScrollBar;
    if (qobject_cast<const FieldSet*>(w)) return CtlKind::Frame;
    return CtlKind::Picture;
}

namespace {

// Whether `w` shows with the form once its field set is the one shown: nothing between it and
// the form is hidden but the set's own frame. Showing the hidden sets to ask Qt would polish and
// lay out every control of every set at the main window's first activation.
bool ShowsWithItsSet(const QWidget* w, const QWidget* form) {
    // Any hidden ancestor, or `w` itself hidden, gives false; only a hidden FieldSet that is a
    // direct child of the form is passed over.
    for (; w && w != form; w = w->parentWidget()) {
        const bool setFrame = w->parentWidget() == form && qobject_cast<const FieldSet*>(w);
        if (w->isHidden() && !setFrame) return false;
    }
    return true;
}

} // namespace

// A number box is the year box, found by object name, or an age-slot box of the nearest FieldSet
// above the control.
bool DataFormLayout::IsNumberBox(const QWidget* control) {
    if (!control) return false;
    if (control->objectName() == QLatin1String("txtYear")) return true;
    for (const QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        const auto* set = qobject_cast<const FieldSet*>(p);
        if (!set) continue;
        for (const AgeSlot& age : AgeSlotsOf(set->Group()))
            if (set->Box(age.slot) == control) return true;
        // Only the nearest enclosing set is asked; a control in it that is no age box is no number
        // box.
        return false;
    }
    return false;
}

// Gives the minimum width in design units, or 0 for no minimum. The pixel width is measured with
// the already scaled font and divided by factor_, so PlaceCtl scales it back. For example, 300
// units measured at factor 1.5 gives 200.
int DataFormLayout::MinWidthUnits(const QWidget* w) const {
    if (!w) return 0;
    int px = 0;
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
        // The text area of a line edit: its frame and Qt's margin of 2 pixels on each side.
        QStyleOptionFrame opt;
        opt.initFrom(line);
        opt.lineWidth = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, line);
        const QMargins tm = line->textMargins();
        const bool number = IsNumberBox(w);
        px = (number ? kNumberMinChars : kBoxMinChars) * line->fontMetrics().averageCharWidth() +
             2 * opt.lineWidth + 4 + tm.left() + tm.right();
        // A number box never gets narrower than its designed width, so it returns here with the
        // larger of the two.
        if (number) {
            const DataLayoutRecord* r = Find(w);
            return std::max(r ? r->rect.width() : 0, int(std::ceil(PixelsToUnits(px) / factor_)));
        }
    } else if (const auto* text = qobject_cast<const QPlainTextEdit*>(w)) {
        // Adds the frame and the document margin on both sides, plus room for a vertical scroll
        // bar.
        px = kBoxMinChars * text->fontMetrics().averageCharWidth() + 2 * text->frameWidth() +
             2 * int(text->document()->documentMargin()) +
             text->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text);
    } else if (const auto* list = qobject_cast<const QComboBox*>(w)) {
        // The document type list keeps its width: its names are long, and the open list shows
        // them whole.
        if (list->objectName() == QLatin1String("cmbType")) return 0;
        px = list->minimumSizeHint().width();
    } else if (const auto* check = qobject_cast<const QCheckBox*>(w)) {
        px = check->sizeHint().width();
    } else {
        return 0;
    }
    // Rounding up keeps the converted width from falling short of the pixels measured.
    return int(std::ceil(PixelsToUnits(px) / factor_));
}

// Rebuilds the record from scratch; pointers from Find become invalid once this runs again.
void DataFormLayout::Record(DataForm& form) {
    records_.clear();
    // Only the controls the form designed; the inner parts of Qt's own controls (a comment
    // box's viewport and scroll bars) follow their control.
    const auto all = form.findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->property(kDesignRectProperty).isValid()) continue;
        DataLayoutRecord r;
        r.control = w;
        r.kind = KindOf(w);
        r.rect = DesignedRect(w);
        // Visibility is worked out from the hidden flags, so the hidden sets are never shown.
        r.visible = ShowsWithItsSet(w, &form);
        QWidget* container = w->parentWidget();
        // Nested means more than one level below the form, such as the inner parts of a person
        // grid; VerticalLayout puts these back at their designed places.
        r.nested = container != &form && !(container && container->parentWidget() == &form);
        if (KindHasFont(r.kind)) {
            r.fontSize = w->font().pointSizeF();
            r.fontName = w->font().family();
        }
        records_.append(r);
    }
    recorded_ = true;
}

// Linear search by control; gives nullptr for a control that Record did not store.
const DataLayoutRecord* DataFormLayout::Find(const QWidget* w) const {
    for (const DataLayoutRecord& r : records_)
        if (r.control == w) return &r;
    return nullptr;
}

// Scales from the recorded size, not the current font, so repeated calls do not compound. For
// example, a recorded 8 pt at factor 1.25 is 10 pt on every call, never 12.5 pt. A failure on one
// control is swallowed so the rest are still done.
void DataFormLayout::ApplyFonts() {
    for (const DataLayoutRecord& r : records_) {
        // A size of 0 or less marks a kind without a font.
        if (r.fontSize <= 0 || !r.control) continue;
        try {
            QFont f = r.control->font();
            f.setFamily(ScaledFontName(r.fontName, factor_));
            f.setPointSizeF(r.fontSize * factor_);
            // The same font again would only make Qt lay the control out anew.
            if (f != r.control->font()) r.control->setFont(f);
            // A drop-down list's height follows its font.
            if (r.kind == CtlKind::ComboBox)
                r.control->resize(r.control->width(), ScaledPixels(r.rect.height(), factor_));
        } catch (...) {
        }
    }
}

// Fonts are scaled before either layout because MinWidthUnits measures with them. FollowRowZero
// comes last so new rows copy row 0's final place. If the steps stop before the end, the size of
// the previous layout is returned.
QSize DataFormLayout::ApplyDataLayout(DataForm& form, int placement, bool verticalInWindow, double factor) {
    Guarded(QStringLiteral("frmMain.ApplyDataLayout"), [&] {
        factor_ = ValidFactor(factor);
        ApplyFonts();
        const bool vertical = IsVerticalLayout(placement, verticalInWindow);
        QSize size;
        if (vertical) {
            verticalHeight_ = VerticalLayout(form);
            size = DataFormPixelSize(true, verticalHeight_, factor_);
        } else {
            size = DataFormPixelSize(false, 0, factor_, HorizontalLayout(form));
        }
        FollowRowZero(form);
        lastSize_ = size;
    });
    return lastSize_;
}

// Height rules: a negative height keeps the designed height, or the current pixel height when the
// control is not recorded. A recorded combo box always takes its designed height, so placing it
// with 500 when it was designed at 315 gives 315.
void DataFormLayout::PlaceCtl(QWidget* control, int left, int top, int width, int height) {
    Guarded(QStringLiteral("frmMain.PlaceCtl"), [&] {
        if (!control) return;
        const DataLayoutRecord* r = Find(control);
        const bool combo = qobject_cast<QComboBox*>(control) != nullptr;
        QRect px;
        if (height < 0 && !r) {
            // Not recorded: it keeps its height.
            px = PlaceCtlRect(left, top, width, 0, factor_);
            px.setHeight(control->height());
        } else {
            if (height < 0 || combo) height = r ? r->rect.height() : height;
            px = PlaceCtlRect(left, top, width, height, factor_);
        }
        control->setGeometry(px);
    });
}

// Puts every recorded control back at its designed rectangle, the starting point for widening.
void DataFormLayout::RestoreHorizontal() {
    Guarded(QStringLiteral("frmMain.RestoreHorizontal"), [&] {
        for (const DataLayoutRecord& r : records_)
            if (r.control) PlaceCtl(r.control, r.rect.x(), r.rect.y(), r.rect.width(), r.rect.height());
    });
}

// First widens the form's own direct children within kHorizontalFormWidth, then the controls of
// each set within its frame width. The form grows to keep each set's designed right margin. For
// example, a frame from x 100 to 899 widened to 850 needs 100 + 850 + (kHorizontalFormWidth −
// 900), which is the form width plus 50.
int DataFormLayout::HorizontalLayout(DataForm& form) {
    RestoreHorizontal();
    auto widen = [this](QWidget* container, int width) {
        QList<const DataLayoutRecord*> in;
        QList<FlowCtl> ctls;
        for (const DataLayoutRecord& r : records_) {
            // Set frames are left out of the header pass; they are placed after their own contents
            // are widened.
            if (!r.control || r.control->parentWidget() != container || qobject_cast<FieldSet*>(r.control))
                continue;
            in.append(&r);
            ctls.append({r.kind, r.rect, MinWidthUnits(r.control)});
        }
        const WidenResult wide = WidenToMinimum(ctls, width);
        for (int i = 0; i < in.size(); ++i) {
            const QRect& at = wide.placed[i];
            PlaceCtl(in[i]->control, at.x(), at.y(), at.width(), at.height());
        }
        return wide.width;
    };
    int width = widen(&form, kHorizontalFormWidth);
    for (int g = 0; g < kFieldGroups; ++g) {
        FieldSet* set = form.Set(g);
        const DataLayoutRecord* frame = Find(set);
        if (!frame) continue;
        const int setWidth = widen(set, frame->rect.width());
        PlaceCtl(set, frame->rect.x(), frame->rect.y(), setWidth, frame->rect.height());
        width =
            std::max(width, frame->rect.x() + setWidth + (kHorizontalFormWidth - frame->rect.right() - 1));
    }
    return width;
}

int DataFormLayout::VerticalLayout(DataForm& form) {
    auto place = [this](QWidget* w, const QRect& at) {
        PlaceCtl(w, at.x(), at.y(), at.width(), at.height());
    };
    auto named = [&form](const char* name) { return form.findChild<QWidget*>(QLatin1String(name)); };

    // The header, one control after another down the narrow form.
    const int typeListHeight = int(std::lround(PixelsToUnits(form.TypeList()->height()) / factor_));
    const VerticalHeader h = ComputeVerticalHeader(typeListHeight);
    place(named("lblType"), h.typeLabel);
    place(form.TypeList(), h.typeList);
    place(named("lblYear"), h.yearLabel);
    place(form.YearBox(), h.yearBox);
    place(form.NoDataBox(), h.noData);
    place(named("lblLang"), h.langLabel);
    place(form.LanguageList(), h.langList);
    place(named("lblNoteCaption"), h.noteCaption);
    place(form.BackButton(), h.noteBack);
    place(form.NoteLabel(), h.note);
    place(form.NextButton(), h.noteNext);

    // Each set frame re-flowed on its own; they all lie at the same place.
    int largest = 0;
    for (int g = 0; g < kFieldGroups; ++g) {
        FieldSet* set = form.Set(g);
        QList<const DataLayoutRecord*> inFrame;
        QList<FlowCtl> ctls;
        for (const DataLayoutRecord& r : records_) {
            // Controls hidden inside a set are left out of the flow and keep their place.
            if (!r.control || !r.visible || r.control->parentWidget() != set) continue;
            inFrame.append(&r);
            ctls.append({r.kind, r.rect, MinWidthUnits(r.control)});
        }
        const FlowResult flow = ReflowSetFrame(ctls);
        for (int i = 0; i < inFrame.size(); ++i)
            place(inFrame[i]->control, flow.placed[i]);
        // Every set frame takes the same left, top and width, since only one shows at a time.
        PlaceCtl(set, kSetsLeft, h.setsTop, kFlowWidth, flow.height);
        largest = std::max(largest, flow.height);
    }

    // The person grids' inner parts keep their designed places inside the viewport.
    for (const DataLayoutRecord& r : records_)
        if (r.nested && r.control) place(r.control, r.rect);

    // The form's height follows the tallest reflowed set.
    return VerticalFormHeight(h.setsTop, largest);
}

// A set without a person grid has no rows to line up and is skipped.
void DataFormLayout::FollowRowZero(DataForm& form) {
    // Rows made at run time are placed like row 0 of their column and take its font.
    for (int g = 0; g < kFieldGroups; ++g)
        if (PersonGrid* grid = form.Set(g)->Persons()) grid->FollowRowZero();
}

} // namespace mero
