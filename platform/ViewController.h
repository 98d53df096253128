#pragma once

#include <QWidget>

namespace platform {

class NavigationController;

// A screen. Subclasses build their view from their interface file in loadView() (uic's
// setupUi(this)); the navigation stack and the window call the life-cycle methods.
class ViewController : public QWidget {
    Q_OBJECT
public:
    explicit ViewController(QWidget *parent = nullptr);

    // Loads the view once: loadView() then viewDidLoad().
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }
    QWidget *view() { return this; }

    NavigationController *navigationController() const { return m_navigationController; }

    virtual void loadView() {}
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

private:
    friend class NavigationController;
    NavigationController *m_navigationController = nullptr;
    bool m_loaded = false;
};

// The one navigation stack: push and pop (animated or not), pop to root, a bar that can be
// hidden. Owns the screens on it; a popped screen is deleted once it is off screen.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root, QWidget *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *controller, bool animated);
    ViewController *popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;

    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isNavigationBarHidden() const;
    QWidget *navigationBar() const;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    struct Private;
    Private *d;
};

// The one window: shows its root view controller, replacing the previous root.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);

    void setRootViewController(ViewController *controller); // takes ownership; the old root is deleted later
    ViewController *rootViewController() const { return m_root; }
    void makeKeyAndVisible();
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;

private:
    ViewController *m_root = nullptr;
};

} // namespace platform
