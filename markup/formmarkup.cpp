/*
 * Writes the HTML of form parts from the user's answers. Prompted fields are table-driven:
 * promptChains() holds, for each field kind, the questions to ask and a function that builds the
 * field from the answers. promptChain() looks one up, and passes() checks the answers against each
 * question's need before anything is written. A drop-down list is put together by the caller from
 * one selectOpening(), any number of selectOption() calls and one selectClosing(). Push buttons
 * and image buttons are written in one call each.
 */
#include "markup/formmarkup.h"

#include "markup/numbertest.h"

namespace FormMarkup {

// Each attribute is added only for a non-empty answer, so two empty answers give a bare "<form>".
// Example: ("f", "") gives "<form name = 'f'>". An action always carries method 'post'.
QString openingTag(const QString &formName, const QString &scriptLocation)
{
    QString tag = QStringLiteral("<form");
    if (!formName.isEmpty())
        tag += QStringLiteral(" name = '") + formName + QLatin1Char('\'');
    if (!scriptLocation.isEmpty())
        tag += QStringLiteral(" action = '") + scriptLocation + QStringLiteral("' method = 'post'");
    return tag + QLatin1Char('>');
}

namespace {
// The one-line boxes differ only in their type.
QString inputBox(const char *type, const QStringList &a)
{
    // Answers are description, size and name, in a[0], a[1] and a[2], and the description follows
    // the box. Example: "text" with {"Age","3","age"} gives "<p align = 'left'><input type =
    // 'text' size = '3' name = 'age'> Age</p>".
    return QStringLiteral("<p align = 'left'><input type = '") + QLatin1String(type) + QStringLiteral("' size = '") +
           a[1] + QStringLiteral("' name = '") + a[2] + QStringLiteral("'> ") + a[0] + QStringLiteral("</p>");
}

// These three questions are shared by the text and password boxes; kDescription also opens the
// scrolling box chain.
const Question kDescription{"Please enter the field description to appear after the box", "Description - Part 1",
                            Need::Text};
const Question kSize{"Please enter the size in characters.", "Size - Part 2", Need::Number};
const Question kBoxName{"Please type in the name that the text box shall be called", "Name - Part 3", Need::Text};
} // namespace

const std::vector<PromptChain> &promptChains()
{
    // Built once, on the first call, as a function-local static, so the references handed out stay
    // valid for the rest of the run.
    static const std::vector<PromptChain> chains = {
        {PromptedField::TextBox, {kDescription, kSize, kBoxName}, [](const QStringList &a) { return inputBox("text", a); }},
        {PromptedField::PasswordBox, {kDescription, kSize, kBoxName}, [](const QStringList &a) { return inputBox("password", a); }},
        {PromptedField::ScrollingBox,
         {kDescription,
          {"Please enter the number of columns.", "Size - Part 2", Need::Number},
          {"Please type in the number of rows.", "Size - Part 3", Need::Number},
          {"Please type in the name of the box.", "Name of Box - Part 4", Need::Text}},
         // The rows come before the columns, the other way round from the questions.
         [](const QStringList &a) {
             // a[3] is the name, a[2] the rows and a[1] the columns. Example:
             // {"Notes","40","5","n"} gives rows = '5' cols = '40'.
             return QStringLiteral("<p align = 'left'><textarea name = '") + a[3] + QStringLiteral("' rows = '") +
                    a[2] + QStringLiteral("' cols = '") + a[1] + QStringLiteral("'></textarea> ") + a[0] +
                    QStringLiteral("</p>");
         }},
        {PromptedField::CheckBox,
         {{"Please enter the check box description to appear after the box", "Description - Part 1", Need::Text},
          {"Please enter the initial value of the check box (type checked for checked)", "Initial State - Part 2",
           Need::Anything},
          {"Please type in the name of the box.", "Name of Box - Part 3", Need::Text}},
         // The initial state is a bare attribute such as "checked".
         [](const QStringList &a) {
             // a[1] is written unquoted between the type and the name, so an empty answer leaves
             // two blanks there.
             return QStringLiteral("<p align = 'left'><input type = 'checkbox' ") + a[1] +
                    QStringLiteral(" name = '") + a[2] + QStringLiteral("' value = 'ON'> ") + a[0] +
                    QStringLiteral("</p>");
         }},
        {PromptedField::RadioButton,
         {{"Please enter the radio button's description to appear after the box", "Description - Part 1", Need::Text},
          {"Please enter the value it shall return.", "Value - Part 2", Need::Anything},
          {"Please type in the name of the box.", "Name of Box - Part 3", Need::Text}},
         [](const QStringList &a) {
             // The value answer, a[1], becomes the button's value, and a[2] its name.
             return QStringLiteral("<p align = 'left'><input type = 'radio' name = '") + a[2] +
                    QStringLiteral("' value = '") + a[1] + QStringLiteral("'> ") + a[0] + QStringLiteral("</p>");
         }},
    };
    return chains;
}

const PromptChain &promptChain(PromptedField kind)
{
    // Searches the chains in order and returns the first whose kind matches.
    for (const PromptChain &chain : promptChains()) {
        if (chain.kind == kind)
            return chain;
    }
    // Each of the five PromptedField values has a chain above, so the loop returns before it gets
    // here.
    Q_UNREACHABLE();
}

bool passes(const PromptChain &chain, const QStringList &answers)
{
    // A wrong count fails before any answer is read; with a count that matches, the field
    // functions' fixed indexes stay in range.
    if (answers.size() != qsizetype(chain.questions.size()))
        return false;
    for (size_t i = 0; i < chain.questions.size(); ++i) {
        const QString &answer = answers[qsizetype(i)];
        // Each answer is tested against the need of the question at the same position; the first
        // one that fails ends the test.
        switch (chain.questions[i].need) {
        case Need::Anything:
            break;
        case Need::Text:
            if (answer.isEmpty())
                return false;
            break;
        case Need::Number:
            // A number is judged by readsAsNumber(), so " 12 " and "&H1F" pass while "12px" fails.
            if (!Snippets::readsAsNumber(answer))
                return false;
            break;
        }
    }
    return true;
}

QString selectOpening(const QString &name)
{
    // Opens both the paragraph and the list; selectClosing() closes them both, in reverse order.
    return QStringLiteral("<p><select name = '") + name + QStringLiteral("'>");
}

QString selectOption(const QString &value, const QString &item)
{
    return QStringLiteral("<option value = '") + value + QStringLiteral("'>") + item + QStringLiteral("</option>");
}

QString selectClosing(const QString &followingText)
{
    // The following text stands after the list, inside the same paragraph.
    return QStringLiteral("</select> ") + followingText + QStringLiteral("</p>");
}

QString pushButton(Snippets::Alignment alignment, ButtonType type, const QString &name, const QString &caption)
{
    // A left button stands in a plain paragraph; the closing tag is written
    // in capitals.
    const QString paragraph =
        alignment == Snippets::Alignment::Left ? QStringLiteral("<p>") : Snippets::alignedParagraph(alignment);
    // Only Submit gives 'submit'; every other type writes 'reset'.
    const QString kind = type == ButtonType::Submit ? QStringLiteral("submit") : QStringLiteral("reset");
    return paragraph + QStringLiteral("<input type = '") + kind + QStringLiteral("' name = '") + name +
           QStringLiteral("' value = '") + caption + QStringLiteral("'></P>");
}

QString imageButton(Snippets::Alignment alignment, const ImageButtonFields &fields)
{
    // Indexed by the enum's underlying value, so Left, Center and Right must stay in that order
    // (0, 1, 2).
    static const char *const aligns[] = {"left", "center", "right"};
    // The blanks around "=" are uneven, and kept so: an image button is
    // written as the program has always written it.
    return QStringLiteral("<p align= '") + QLatin1String(aligns[static_cast<int>(alignment)]) +
           QStringLiteral("'><input type= 'image' name= '") + fields.name + QStringLiteral("' src = '") +
           fields.location + QStringLiteral("' align = 'bottom' border='0' width= '") + fields.width +
           QStringLiteral("' height= '") + fields.height + QStringLiteral("'></p>");
}

} // namespace FormMarkup
