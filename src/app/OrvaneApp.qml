import QtQuick
import QtQuick.Controls
import Orvane

// The root: the router's screens in a stack over the page background, and the notice bar.
Item {
    id: root
    objectName: "orvaneApp"

    readonly property Router router: AppContext.router

    // Screen name -> its file. A screen's component is made the first time it is shown, so the
    // start loads the first screen alone, not every screen the app has.
    readonly property var screenFiles: ({
        "HomeScreen": "../features/auth/presentation/HomeScreen.qml",
        "AuthScreen": "../features/auth/presentation/AuthScreen.qml",
        "StudentDashboardScreen": "../features/practice/presentation/StudentDashboardScreen.qml",
        "PracticeSetupScreen": "../features/practice/presentation/PracticeSetupScreen.qml",
        "ExamScreen": "../features/exam/presentation/ExamScreen.qml",
        "ReviewScreen": "../features/review/presentation/ReviewScreen.qml",
        "AdminGateScreen": "../features/admin/presentation/AdminGateScreen.qml",
        "AdminDashboardScreen": "../features/admin/presentation/AdminDashboardScreen.qml",
        "NotFound": "components/NotFoundScreen.qml"
    })
    property var components: ({})

    function componentOf(screen) {
        let component = components[screen]
        if (!component) {
            component = Qt.createComponent(Qt.resolvedUrl(screenFiles[screen]))
            if (component.status === Component.Error)
                console.warn(component.errorString())
            components[screen] = component
        }
        return component
    }

    function show(change, screen, params) {
        if (change === Router.Pop) {
            stack.pop(StackView.Immediate)
        } else {
            const component = componentOf(screen)
            const properties = Object.assign({}, params)
            if (change === Router.Go)
                stack.clear(StackView.Immediate)
            stack.push(component, properties, StackView.Immediate)
        }
        focusScreen()
    }

    // After every navigation the keys go to the new screen: to the control it names as its
    // start (initialFocusItem: a first field, say), else to the screen itself, from where Tab
    // reaches its first control.
    function focusScreen() {
        if (!stack.currentItem) return
        // Read by name, as noticeClearance is: the screens' types load on demand.
        const start = stack.currentItem ? stack.currentItem["initialFocusItem"] : null // qmllint disable type
        if (start && start.visible) start.forceActiveFocus(Qt.OtherFocusReason)
        else stack.currentItem.forceActiveFocus(Qt.OtherFocusReason)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    // The notice never covers a control: the exam, with its fixed footer, declares
    // noticeClearance and the notice floats just above that bar; every other screen gives up
    // the notice's height while it shows.
    readonly property real noticeClearance: {
        // Read by name: naming the exam's type here would load it with the root.
        const clearance = stack.currentItem ? stack.currentItem["noticeClearance"] : undefined
        return clearance === undefined ? -1 : clearance
    }

    // Whatever takes the keys is scrolled into sight.
    FocusKeeper {}

    StackView {
        id: stack
        objectName: "screenStack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: root.noticeClearance >= 0 ? parent.bottom : noticeBar.top
        Component.onCompleted: root.show(Router.Go, root.router.screen, root.router.params)
    }

    Connections {
        target: root.router
        function onNavigated(change, screen, params) { root.show(change, screen, params) }
    }

    // The text size, from any screen of the window.
    Shortcut {
        objectName: "textLargerShortcut"
        sequences: ["Ctrl++", "Ctrl+=", "Ctrl+Shift++"]
        context: Qt.ApplicationShortcut
        onActivated: AccessibilitySettings.increaseTextSize()
    }
    Shortcut {
        objectName: "textSmallerShortcut"
        sequences: ["Ctrl+-"]
        context: Qt.ApplicationShortcut
        onActivated: AccessibilitySettings.decreaseTextSize()
    }
    Shortcut {
        objectName: "textResetShortcut"
        sequence: "Ctrl+0"
        context: Qt.ApplicationShortcut
        onActivated: AccessibilitySettings.resetTextSize()
    }

    NoticeBar {
        id: noticeBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(0, root.noticeClearance)
        notices: AppContext.notices
    }
}
