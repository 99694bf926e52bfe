#pragma once

#include "snippets/snippetwindow.h"
#include "wizard/chain.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;

// The wizard's own pages: the first and the last page, the explanation pages
// and the small builder pages (header, lines, survey, copyright). Each is a
// heading, a few labels and at most one check box and one text box over
// "<< Back" and the forward button. Their caption, heading and buttons come
// from the page's row of the wizard's chain; what lies in between, and what
// the forward button appends, from the table of contents here.
class WizardPage : public SnippetWindow
{
    Q_OBJECT
public:
    // Shows the page of the Home Page Wizard named window, or brings the
    // open one forward with its fields (and links) as they are. Opening the
    // first page afresh starts the wizard, which may ask to save first.
    static WizardPage *open(PageHost &host, const QString &window, Links links);

    // Heading sizes in points: the pages up to the links have the larger one.
    static double headingPoints(int step);

private:
    struct Control
    {
        enum Kind { Label, CheckBox, LineBox } kind;
        QString name;
        QString text; // a label's text or a check box's caption
    };
    // What the forward button appends, from the check box (ticked or not)
    // and the text box; nothing where the page writes nothing.
    using Part = std::function<std::optional<QString>(bool ticked, const QString &text)>;
    // When the forward button sends the preview to the page built so far.
    enum class Refresh { Never, AfterPart, Always };
    struct Content
    {
        QString window;
        std::vector<Control> controls; // under the heading, top to bottom
        Part part{};                    // none on pages that only explain
        Refresh refresh = Refresh::Never;
    };
    static const Content &content(const QString &window);

    WizardPage(PageHost &host, const Wizard::Page &row, const Content &content, Links links);
    void moveOn();

    const Content &m_content;
    QCheckBox *m_check = nullptr;
    QLineEdit *m_box = nullptr;
};
