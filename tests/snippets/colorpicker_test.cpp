// The "..." button beside every colour box: Qt's colour dialog opens on the
// colour in the box, OK writes the colour chosen as #RRGGBB, Cancel leaves
// the box; the buttons come after every other control in the tab order.
#include "snippets/pagepropertieswindow.h"
#include "tests/support/controls.h"

#include <QColorDialog>
#include <QPushButton>

using namespace TestSupport;
using Kind = PagePropertiesWindow::Kind;

namespace {
const QStringList kColorBoxes{"txtbcolor", "txttextcolor", "txtlinkcolor", "txtvisitedlinkcolor", "txtalink"};

struct Answer
{
    const char *typed;   // what the box holds when the button is pressed
    QColor opensOn;      // the colour the dialog shows first
    QColor chosen;       // the colour chosen; invalid: Cancel
    const char *after;   // what the box holds afterwards
};
const Answer kOk[] = {
    {"red", QColor(0xFF, 0x00, 0x00), QColor(0x12, 0x34, 0xAB), "#1234AB"},
    {"#00ff00", QColor(0x00, 0xFF, 0x00), QColor(0x00, 0xFF, 0x00), "#00FF00"},
    {"not a colour", QColor(Qt::white), QColor(0xC0, 0xFF, 0xEE), "#C0FFEE"},
    {"", QColor(Qt::white), QColor(0x00, 0x00, 0x00), "#000000"},
    {" navy ", QColor(0x00, 0x00, 0x80), QColor(0xAB, 0xCD, 0xEF), "#ABCDEF"},
};
const Answer kCancel[] = {
    {"navy", QColor(0x00, 0x00, 0x80), QColor(), "navy"},
    {"#12345", QColor(Qt::white), QColor(), "#12345"},
    {"", QColor(Qt::white), QColor(), ""},
};

QString windowName(Kind kind)
{
    return kind == Kind::SetProperties ? QStringLiteral("Form3") : QStringLiteral("Form12");
}

// The controls that Tab visits, in order, from the first.
QStringList tabOrder(QWidget *window)
{
    QStringList names;
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled())
            names << w->objectName();
    }
    return names;
}
} // namespace

Q_DECLARE_METATYPE(Kind)

class ColorPickerTest : public EditorTestCase
{
    Q_OBJECT

    QWidget *open(Kind kind)
    {
        if (kind == Kind::SetProperties)
            trigger(QStringLiteral("mnuSetProperties"));
        else
            PagePropertiesWindow::open(*m_window, kind);
        return openWindow(windowName(kind));
    }

private slots:
    // Every colour box of both windows, answered with a colour and with
    // Cancel.
    void pick_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QColor>("opensOn");
        QTest::addColumn<QColor>("chosen");
        QTest::addColumn<QString>("after");
        for (Kind kind : {Kind::SetProperties, Kind::SetAttributes}) {
            for (qsizetype i = 0; i < kColorBoxes.size(); ++i) {
                const Answer &ok = kOk[i % std::size(kOk)];
                const Answer &cancel = kCancel[i % std::size(kCancel)];
                for (const Answer *a : {&ok, &cancel}) {
                    QTest::addRow("%s, %s, %s \"%s\"", qPrintable(windowName(kind)), qPrintable(kColorBoxes[i]),
                                  a->chosen.isValid() ? "OK" : "Cancel", a->typed)
                        << kind << kColorBoxes[i] << QString::fromLatin1(a->typed) << a->opensOn << a->chosen
                        << QString::fromLatin1(a->after);
                }
            }
        }
    }
    void pick()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QColor, opensOn);
        QFETCH(QColor, chosen);
        QFETCH(QString, after);
        QWidget *w = open(kind);
        QVERIFY(w);
        type(w, box, typed);
        auto *picker = control<QPushButton>(w, box + QStringLiteral("Pick"));
        QVERIFY(picker);
        QCOMPARE(picker->text(), QStringLiteral("..."));

        QColor shown;
        bool nonNative = false;
        ModalAnswers answers({[&](QWidget *modal) {
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            if (!dialog) {
                qWarning("\"%s\" is no colour dialog", qPrintable(modal->windowTitle()));
                modal->close();
                return;
            }
            shown = dialog->currentColor();
            nonNative = dialog->testOption(QColorDialog::DontUseNativeDialog);
            if (chosen.isValid()) {
                dialog->setCurrentColor(chosen);
                dialog->accept();
            } else {
                dialog->reject();
            }
        }});
        click(w, box + QStringLiteral("Pick"));
        QVERIFY(answers.allAnswered());
        QCOMPARE(shown, opensOn);
        QVERIFY(nonNative);
        QCOMPARE(fieldText(w, box), after);
        // Only that box changed.
        for (const QString &other : kColorBoxes) {
            if (other != box)
                QCOMPARE(fieldText(w, other), QString());
        }
        // The box still takes what is typed into it.
        type(w, box, QStringLiteral("teal"));
        QCOMPARE(fieldText(w, box), QStringLiteral("teal"));
    }

    // The pickers come after every other control, in the order of their
    // boxes; the others keep their order.
    void tabOrder_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("order");
        const QStringList boxes{"txttitle",  "txtbcolor",  "txttextcolor", "txtlinkcolor",
                                "txtvisitedlinkcolor", "txtalink", "txtbgsound",   "txtbgimage"};
        QStringList pickers;
        for (const QString &box : kColorBoxes)
            pickers << box + QStringLiteral("Pick");
        QTest::newRow("Set Properties") << Kind::SetProperties
                                        << boxes + QStringList{"Command2", "Command1", "cmdSet"} + pickers;
        QTest::newRow("Set Attributes") << Kind::SetAttributes
                                        << boxes + QStringList{"Command2", "Command1", "cmdSet", "Command3"} + pickers;
    }
    void tabOrder()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, order);
        QWidget *w = open(kind);
        QVERIFY(w);
        QCOMPARE(::tabOrder(w), order);
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    ColorPickerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "colorpicker_test.moc"
