#pragma once

#include <QFrame>

class PreviewEdit;
class QComboBox;
class QToolButton;
class QWidget;

// The small bar over the preview while its text is edited there: Bold,
// Italic, Link… and the kind of the paragraph or heading the caret is in.
// It is shown only while "Edit Text In The Preview" is on, and takes no
// room otherwise. Its buttons leave the keyboard where it was (in the
// preview), so the selection there is what they format.
class PreviewFormatBar : public QFrame
{
    Q_OBJECT
public:
    PreviewFormatBar(PreviewEdit *edit, QWidget *preview, QWidget *parent);

    // The kinds offered, in the order of the list: the tag name and the
    // caption of each.
    static const QList<std::pair<QString, QString>> &kinds();

private:
    QToolButton *button(const QString &name, const QString &caption, const QString &tip);
    void showKind(const QString &name);

    PreviewEdit *m_edit;
    QWidget *m_preview;
    QComboBox *m_kind;
};
