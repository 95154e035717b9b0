/*
 * Answers assistive technology's questions about a Control by combining what the window registered
 * for it with what the control itself holds. Descriptions sit in one table keyed by widget
 * pointer; an interface looks its entry up on each query and keeps no copy, so a later
 * DescribeForAccessibility takes effect at once. Qt gets the interfaces through the factory, and a
 * press asked for through one is queued and runs the control's own handlers. Nothing here watches
 * the described values, so a change is reported only when AnnounceAccessibleChange is called.
 */
#include "platform/accessibility/accessible_control.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include "platform/accessibility/colour_names.h"
#include "platform/application.h"
#include "platform/controls/control.h"
#include "platform/controls/image.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/pointer_router.h"
#include "platform/controls/shape.h"
#include "platform/controls/speed_button.h"

namespace {

// Entries leave when their widget is destroyed, so a new widget at the same address does not
// inherit an old description.
QHash<const QWidget*, AccessibleDescription>& Descriptions() {
  static QHash<const QWidget*, AccessibleDescription> descriptions;
  return descriptions;
}

// The result points into the table itself, so use it before the next insert or removal; null means
// the control was never described.
const AccessibleDescription* DescriptionOf(const QWidget* control) {
  const auto found = Descriptions().constFind(control);
  return found == Descriptions().constEnd() ? nullptr : &*found;
}

QAccessible::Role RoleByKind(const Control* control) {
  if (dynamic_cast<const TSpeedButton*>(control) || dynamic_cast<const TShape*>(control))
    return QAccessible::PushButton;
  if (dynamic_cast<const TImage*>(control)) return QAccessible::Graphic;
  if (dynamic_cast<const TLabel*>(control) || dynamic_cast<const TStaticText*>(control))
    return QAccessible::StaticText;
  if (dynamic_cast<const TPanel*>(control)) return QAccessible::Pane;
  return QAccessible::Client;
}

QString CaptionOf(const Control* control) {
  if (auto* button = dynamic_cast<const TSpeedButton*>(control)) return button->Caption();
  if (auto* label = dynamic_cast<const TLabel*>(control)) return label->Caption();
  if (auto* text = dynamic_cast<const TStaticText*>(control)) return text->Caption();
  return {};
}

// Whether a real left click could reach the control now.
bool ClickCouldReach(const Control* control) {
  if (!control->isVisible() || !control->isEnabled() || PointerButtonsHeld()) return false;
  const QWidget* modal = QApplication::activeModalWidget();
  // With no modal window open any window qualifies; otherwise only the modal one itself does.
  return !modal || modal == control->window();
}

// What the pointer rules run for a left click on the control's centre.
void RunLeftClick(Control* control) {
  const int x = control->width() / 2, y = control->height() / 2;
  // Each handler has a guard of its own: an exception in one shows its error box and the later
  // ones still run.
  if (control->OnMouseDown)
    RunGuarded([&] { control->OnMouseDown(MouseButton::Left, ssLeft, x, y); });
  if (control->OnClick) RunGuarded([&] { control->OnClick(); });
  // The shift set is 0 because the released button no longer counts as held.
  if (control->OnMouseUp) RunGuarded([&] { control->OnMouseUp(MouseButton::Left, 0, x, y); });
}

class AccessibleControl : public QAccessibleWidget {
 public:
  explicit AccessibleControl(Control* control) : QAccessibleWidget(control, RoleByKind(control)) {}

  // The kind's role is fixed when the interface is made; a described role is looked up again on
  // each call and wins over it.
  QAccessible::Role role() const override {
    const AccessibleDescription* description = DescriptionOf(widget());
    return description && description->role ? *description->role : QAccessibleWidget::role();
  }

  QString text(QAccessible::Text t) const override {
    const AccessibleDescription* description = DescriptionOf(widget());
    switch (t) {
      case QAccessible::Name:
        return Name(description);
      case QAccessible::Description:
        // A description function that is set wins even when it returns an empty text; the hint
        // serves only when none is set.
        if (description && description->description) return description->description();
        return control()->toolTip();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const AccessibleDescription* description = DescriptionOf(widget());
    if (description && description->checked) {
      state.checkable = true;
      state.checked = description->checked();
    }
    return state;
  }

  // An empty list also makes doAction refuse, so offering and running the action follow the same
  // test.
  QStringList actionNames() const override {
    const Control* c = control();
    if (role() == QAccessible::Canvas) return {};  // a click there needs a place: the cell
    if (!c->OnMouseDown && !c->OnClick && !c->OnMouseUp) return {};
    return {pressAction()};
  }

  void doAction(const QString& actionName) override {
    if (actionName != pressAction() || actionNames().isEmpty()) return;
    // Queued: an action that opens a dialog must not keep the caller waiting for its answer.
    QTimer::singleShot(0, control(), [target = QPointer<Control>(control())] {
      // The control may have been destroyed or a dialog opened since the request, so both are
      // tested when the queued call runs, not when it is made.
      if (target && ClickCouldReach(target)) RunLeftClick(target);
    });
  }

 private:
  // The cast holds because the constructor takes nothing but a Control.
  Control* control() const { return static_cast<Control*>(widget()); }

  QString Name(const AccessibleDescription* description) const {
    // A name function replaces the caption even when it returns an empty text; the name then comes
    // from the hint.
    QString name = description && description->name ? description->name() : CaptionOf(control());
    if (name.isEmpty()) name = FirstSentence(control()->toolTip());
    // A shape given another role by the window gets no colour. With a clRed brush the name "Vonal"
    // becomes "Vonal: piros", and an empty name becomes just "piros".
    if (auto* shape = dynamic_cast<const TShape*>(control());
        shape && role() == QAccessible::PushButton) {
      const QString colour = HungarianColourName(shape->BrushColour());
      name = name.isEmpty() ? colour : name + QStringLiteral(": ") + colour;
    }
    return name;
  }
};

// Null for an object that is not a Control lets Qt go on to its other factories.
QAccessibleInterface* ControlInterface(const QString&, QObject* object) {
  auto* control = qobject_cast<Control*>(object);
  return control ? new AccessibleControl(control) : nullptr;
}

}  // namespace

void InstallAccessibleControls() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(ControlInterface);
}

void DescribeForAccessibility(QWidget* control, AccessibleDescription description) {
  // Tested before the insert, so that a control described twice gets only one removal handler. The
  // handler uses the pointer purely as a key, since the widget is already being destroyed by then.
  if (!Descriptions().contains(control))
    QObject::connect(control, &QObject::destroyed, [control] { Descriptions().remove(control); });
  Descriptions().insert(control, std::move(description));
}

void AnnounceAccessibleChange(QWidget* control) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent nameChanged(control, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&nameChanged);
  QAccessibleEvent descriptionChanged(control, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&descriptionChanged);
  QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(control);
  if (interface && interface->state().checkable) {
    QAccessible::State changed;
    // In this event a set bit means that the state changed, not its new value: it is true even
    // when the control has just been unchecked. The listener reads the value from state().
    changed.checked = true;
    QAccessibleStateChangeEvent stateChanged(control, changed);
    QAccessible::updateAccessibility(&stateChanged);
  }
}

QString FirstSentence(const QString& hint) {
  // A hint without a full stop is used whole; "Vonal. Két pont között." gives "Vonal".
  const qsizetype stop = hint.indexOf(QLatin1Char('.'));
  return (stop < 0 ? hint : hint.left(stop)).trimmed();
}
