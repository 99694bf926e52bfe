#pragma once

// Driving the program's windows as a user would: controls found by their
// objectName, clicked and typed into.
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/editor/sourceeditor.h"
#include "shell/kit/windowkit.h"
#include "tests/support/fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>
#include <type_traits>

namespace TestSupport {

// The open window of that name, or nullptr.
inline QWidget *openWindow(const QString &name)
{
    return WindowKit::Registry::instance().find(name);
}

// The control of that name and kind, or nullptr: check it before use, or
// reach it through the helpers below, which fail the test, naming it, when
// it is missing.
template <class T = QWidget>
T *control(QWidget *window, const QString &name)
{
    return window ? window->findChild<T *>(name) : nullptr;
}

// What a label or a button says, or a frame's title, found as a T. When the
// window has no such control the text says so, and a comparison with it
// fails naming the control rather than crashing the test program.
template <class T>
QString textOf(QWidget *window, const QString &name)
{
    const T *found = control<T>(window, name);
    if (!found)
        return QStringLiteral("<no %1 %2>").arg(QLatin1String(T::staticMetaObject.className()), name);
    if constexpr (std::is_base_of_v<QGroupBox, T>)
        return found->title();
    else
        return found->text();
}

// A mouse click where the control takes it: on the box of a check box or
// option button (their label may not reach the middle of a wide control).
inline void click(QWidget *window, const QString &name)
{
    auto *button = control<QAbstractButton>(window, name);
    QVERIFY2(button, qPrintable(name));
    QPoint where = button->rect().center();
    QStyle::SubElement box = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox *>(button))
        box = QStyle::SE_CheckBoxIndicator;
    else if (qobject_cast<QRadioButton *>(button))
        box = QStyle::SE_RadioButtonIndicator;
    if (box != QStyle::SE_PushButtonContents) {
        QStyleOptionButton option;
        option.initFrom(button);
        where = button->style()->subElementRect(box, &option, button).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, where);
}

// Types into a text box or an editable drop-down list, replacing what it
// holds; "\r\n" is typed as the Enter key.
inline void type(QWidget *window, const QString &name, const QString &text)
{
    QWidget *box = control(window, name);
    QVERIFY2(box, qPrintable(name));
    if (auto *combo = qobject_cast<QComboBox *>(box))
        box = combo->lineEdit();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, lines[i]);
    }
}

inline QString fieldText(QWidget *window, const QString &name)
{
    if (auto *line = control<QLineEdit>(window, name))
        return line->text();
    if (auto *box = control<QPlainTextEdit>(window, name))
        return WindowKit::fieldText(box);
    return QStringLiteral("<no field %1>").arg(name);
}

// The three options of a frame "Alignment", by name in the order Left,
// Center, Right; selected is the index of the one selected, -1 for none.
inline void checkAlignmentFrame(QWidget *window, const QStringList &names, int selected)
{
    const QStringList captions{"Left", "Center", "Right"};
    for (int i = 0; i < 3; ++i) {
        auto *option = control<QRadioButton>(window, names[i]);
        QVERIFY2(option, qPrintable(names[i]));
        QCOMPARE(option->text(), captions[i]);
        QCOMPARE(option->isChecked(), i == selected);
        QVERIFY(option->isEnabled());
        auto *frame = qobject_cast<QGroupBox *>(option->parentWidget());
        QVERIFY(frame);
        QCOMPARE(frame->title(), QStringLiteral("Alignment"));
    }
}

// The texts of every label of a window.
inline QStringList labelTexts(QWidget *window)
{
    if (!window)
        return {QStringLiteral("<no window>")};
    QStringList texts;
    for (const QLabel *label : window->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// Whether the preview was sent to the preview copy: it navigates there and
// finishes loading it.
inline bool previewRefreshed(const Preview *preview, QSignalSpy &loads)
{
    if (!waitFor([&] { return !loads.isEmpty(); }, 20000))
        return false;
    return preview->url() == Preview::previewCopyUrl();
}

// Whether the preview was left alone: no load starts for a while. A load
// asked for starts within some tens of milliseconds here.
inline bool previewLeftAlone(QSignalSpy &starts)
{
    QTest::qWait(500);
    return starts.isEmpty();
}

} // namespace TestSupport
