#pragma once

#include "shell/kit/windowkit.h"

class QWebEngineView;

// `Form35` "Maximized Browser": a large browser on the preview copy with its
// own Back and Forward.
class MaxBrowserWindow : public WindowKit::ToolWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "Form35";
    explicit MaxBrowserWindow(QWidget *parent = nullptr);
    QWebEngineView *browser() const { return m_browser; }

private:
    QWebEngineView *m_browser;
};
