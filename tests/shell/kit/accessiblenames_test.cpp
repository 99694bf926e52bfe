// Every control a user fills in or chooses with has a name a screen reader
// can say, in every window the menus open.
#include "shell/commandmap.h"
#include "tests/support/controls.h"

#include <QAccessible>
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace TestSupport;

namespace {
// The name a screen reader hears for the widget.
QString spokenName(QWidget *w)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// "objectName (role)" of each control of the window that a user works with
// and that a screen reader could not name.
QStringList unnamedControls(QWidget *window)
{
    static const QList<QAccessible::Role> kInputRoles = {
        QAccessible::EditableText, QAccessible::ComboBox, QAccessible::List,   QAccessible::Table,
        QAccessible::Tree,         QAccessible::SpinBox,  QAccessible::Slider, QAccessible::PushButton,
        QAccessible::CheckBox,     QAccessible::RadioButton};
    QStringList unnamed;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !w->isVisibleTo(window) || w->objectName().isEmpty()
            || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
        if (accessible && kInputRoles.contains(accessible->role()) && accessible->text(QAccessible::Name).isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(w->objectName()).arg(int(accessible->role()));
    }
    return unnamed;
}

// The names of the entries that open windows or ask questions; each is
// tried. Exit would end the test's main window, and Recent Pages is empty.
QStringList commandEntries(const std::vector<CommandMap::MenuEntry> &entries)
{
    QStringList names;
    for (const CommandMap::MenuEntry &entry : entries) {
        if (!entry.submenu.empty()) {
            names << commandEntries(entry.submenu);
            continue;
        }
        if (entry.name != QLatin1String("mnuExit") && !entry.name.startsWith(QLatin1String("mnurecent")))
            names << entry.name;
    }
    return names;
}

// A window of the kind the program builds, with one control of each sort.
class SampleWindow : public WindowKit::ToolWindow
{
public:
    SampleWindow() : ToolWindow(QStringLiteral("frmSample"), QStringLiteral("Sample"), 4000, 3000)
    {
        auto *layout = new QVBoxLayout(this);
        auto add = [this, layout](QWidget *w, const char *name) {
            w->setObjectName(QLatin1String(name));
            layout->addWidget(w);
            return w;
        };
        auto *nameLabel = static_cast<QLabel *>(add(new QLabel(QStringLiteral("Name && &title:")), "lblname"));
        nameLabel->setBuddy(add(new QLineEdit, "txtname"));
        auto *richLabel = static_cast<QLabel *>(add(new QLabel(QStringLiteral("<b>Bold</b> &amp; plain")), "lblrich"));
        richLabel->setBuddy(add(new QPlainTextEdit, "txtrich"));
        add(new QLineEdit, "txtUserEmail");
        static_cast<QLineEdit *>(add(new QLineEdit, "Text1"))->setPlaceholderText(QStringLiteral("Search"));
        auto *combo = static_cast<QComboBox *>(add(new QComboBox, "cbosize"));
        combo->setEditable(true);
        add(new QListWidget, "lstborder");
        add(new QPushButton, "cmdBrowse")->setToolTip(QStringLiteral("Browse for a picture"));
        add(new QPushButton, "Command2");
        add(new QPushButton(QStringLiteral("&OK")), "cmdok");
        add(new QLineEdit, "txtgiven")->setAccessibleName(QStringLiteral("Given by the window"));
    }
};
} // namespace

class AccessibleNamesTest : public EditorTestCase
{
    Q_OBJECT

private slots:
    void readableName_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("readable");
        QTest::newRow("kind prefix") << "txtcode" << "Code";
        QTest::newRow("words in capitals") << "txtUserName" << "User Name";
        QTest::newRow("number") << "Text1" << "Text 1";
        QTest::newRow("list") << "lstborder" << "Border";
        QTest::newRow("drop-down list") << "cbosize" << "Size";
        QTest::newRow("option with capital") << "Optleft" << "Optleft";
        QTest::newRow("prefix alone") << "txt" << "Txt";
        QTest::newRow("underscores") << "chk_no_ending" << "No ending";
        QTest::newRow("two words and a number") << "WebBrowser1" << "Web Browser 1";
    }
    void readableName()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, readable);
        QCOMPARE(WindowKit::readableName(objectName), readable);
    }

    // Buddy label first, then the control's own caption, then its name;
    // names given by the window and captions of buttons stay as they are.
    void namesComeFromLabelCaptionOrName()
    {
        auto *window = new SampleWindow;
        const auto discard = qScopeGuard([window] { delete window; });
        QWidget *nameBox = control(window, QStringLiteral("txtname"));
        QVERIFY(nameBox);
        QVERIFY(nameBox->accessibleName().isEmpty()); // not before it shows
        window->show();
        const QList<std::pair<const char *, const char *>> expected = {
            {"txtname", "Name & title:"},
            {"txtrich", "Bold & plain"},
            {"txtUserEmail", "User Email"},
            {"Text1", "Search"},
            {"cbosize", "Size"},
            {"lstborder", "Border"},
            {"cmdBrowse", "Browse for a picture"},
            {"Command2", "Command 2"},
            {"cmdok", "OK"},
            {"txtgiven", "Given by the window"},
        };
        for (const auto &[name, spoken] : expected)
            QCOMPARE(spokenName(control(window, QString::fromLatin1(name))), QString::fromLatin1(spoken));
        QWidget *ok = control(window, QStringLiteral("cmdok"));
        QVERIFY(ok);
        QVERIFY(ok->accessibleName().isEmpty());
        QCOMPARE(unnamedControls(window), QStringList());
    }

    void mainWindow()
    {
        QCOMPARE(spokenName(m_editor), QStringLiteral("HTML source"));
        QCOMPARE(m_preview->accessibleName(), QStringLiteral("Page preview"));
        QCOMPARE(unnamedControls(m_window.get()), QStringList());
    }

    // Every window that a menu entry opens, whoever wrote it.
    void everyWindowTheMenusOpen()
    {
        int windowsSeen = 0;
        for (const QString &entry : commandEntries(CommandMap::menus())) {
            {
                // Whatever the command asks is cancelled.
                ModalAnswers dismiss(QList<ModalAnswers::Action>(6, pressCancel()), 2000);
                trigger(entry);
            }
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<WindowKit::ToolWindow *>(w);
                if (!window || !window->isVisible())
                    continue;
                ++windowsSeen;
                QVERIFY2(unnamedControls(window).isEmpty(),
                         qPrintable(entry + QStringLiteral(" opens ") + window->objectName() + QStringLiteral(": ")
                                    + unnamedControls(window).join(QStringLiteral(", "))));
                window->close();
            }
        }
        QVERIFY(windowsSeen >= 8);
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    AccessibleNamesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessiblenames_test.moc"
