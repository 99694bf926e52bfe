/*
 * Gives a window's input controls accessible names where they have none.
 * nameControlsForAssistiveTools first maps each label's buddy to the label's plain text, then
 * walks every child widget of the same window. Controls that are not input controls, already carry
 * a name, or sit inside another input control are skipped. Each remaining control takes the first
 * non-empty name in this order: its label's text, then its placeholder or tool tip, then
 * readableName of its objectName.
 */
#include "shell/kit/accessiblenames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace WindowKit {

namespace {
// The controls a user puts something into or chooses with; labels, frames
// and buttons with a caption are named by the toolkit from their own text.
bool isInputControl(const QWidget *w)
{
    // A button with a caption is named from that caption; only a button without one, such as an
    // icon button, needs a name here.
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text().isEmpty();
    // A scroll bar is a slider too, so it must be turned away before the QAbstractSlider test
    // below.
    if (qobject_cast<const QScrollBar *>(w))
        return false;
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QAbstractSlider *>(w) || w->inherits("QsciScintillaBase")
           || w->inherits("QWebEngineView");
}

// The toolkit's own parts (a drop-down list's edit box, a scroll bar, a
// browser's inner view) belong to the control they are in.
bool isPartOfAnotherControl(const QWidget *w, const QWidget *window)
{
    // A widget with no objectName, or with one starting "qt_", is taken to be a part the toolkit
    // made, not a control of the window.
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    // Walks the parents up to the window but not past it; an input control among them means this
    // widget is one of its parts.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (isInputControl(p))
            return true;
    }
    return false;
}

QString plainText(QString text)
{
    // Rich text is turned into plain text through an HTML fragment; access keys are left alone on
    // this path.
    if (Qt::mightBeRichText(text))
        return QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
    // An access key's "&" is no part of the name; "&&" stands for one "&".
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each "&" is dropped and the character after it is kept: "Sa&ve" gives "Save", "&&Save"
        // gives "&Save", and a trailing "&" ends the text.
        if (text[i] == QLatin1Char('&') && ++i >= text.size())
            break;
        plain += text[i];
    }
    return plain.simplified();
}

QString captionOf(const QWidget *w)
{
    if (auto *line = qobject_cast<const QLineEdit *>(w); line && !line->placeholderText().isEmpty())
        return line->placeholderText();
    if (auto *box = qobject_cast<const QPlainTextEdit *>(w); box && !box->placeholderText().isEmpty())
        return box->placeholderText();
    if (auto *box = qobject_cast<const QComboBox *>(w); box && !box->placeholderText().isEmpty())
        return box->placeholderText();
    // Placeholders win over the tool tip; the tool tip may be empty, and then the objectName is
    // used.
    return w->toolTip();
}
} // namespace

QString readableName(const QString &objectName)
{
    // The lookahead keeps a name that is nothing but a prefix, so "lbl" becomes "Lbl" rather than
    // empty.
    static const QRegularExpression kindPrefix(
        QStringLiteral("^(txt|cbo|cmb|lst|chk|opt|cmd|lbl|pic|img|spn|sld|hsb|vsb|fra|mnu)(?=.)"));
    QString name = objectName;
    name.remove(kindPrefix);
    QString words;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == QLatin1Char('_')) {
            words += QLatin1Char(' ');
            continue;
        }
        if (i > 0) {
            const QChar before = name[i - 1];
            // A word starts where an upper-case letter follows a lower-case one, or where a letter
            // meets a digit: "UserName" gives "User Name", "Text1" gives "Text 1".
            const bool newWord = (c.isUpper() && before.isLower()) || (c.isDigit() && before.isLetter())
                                 || (c.isLetter() && before.isDigit());
            if (newWord)
                words += QLatin1Char(' ');
        }
        words += c;
    }
    words = words.simplified();
    // Only the first letter is raised, so "cbosize" gives "Size" after its prefix is removed.
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

void nameControlsForAssistiveTools(QWidget *window)
{
    // The buddy texts are gathered first, so that each control finds its label's text in the walk
    // below.
    QHash<const QWidget *, QString> buddyTexts;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy())
            buddyTexts.insert(label->buddy(), plainText(label->text()));
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Windows of their own are named when they show.
        if (w->window() != window || !w->accessibleName().isEmpty() || !isInputControl(w)
            || isPartOfAnotherControl(w, window))
            continue;
        QString name = buddyTexts.value(w);
        if (name.isEmpty())
            name = plainText(captionOf(w));
        if (name.isEmpty())
            name = readableName(w->objectName());
        w->setAccessibleName(name);
    }
}

} // namespace WindowKit
