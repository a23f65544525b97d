import QtQuick
import QtQuick.Controls
import Orvane

// The root: the router's screens in a stack over the page background, and the notice bar.
Item {
    id: root
    objectName: "orvaneApp"

    readonly property Router router: AppContext.router

    // Screen name -> component.
    readonly property var screens: ({
        "HomeScreen": { "component": homeScreen },
        "AuthScreen": { "component": authScreen },
        "StudentDashboardScreen": { "component": studentDashboardScreen },
        "PracticeSetupScreen": { "component": practiceSetupScreen },
        "ExamScreen": { "component": examScreen },
        "ReviewScreen": { "component": reviewScreen },
        "AdminGateScreen": { "component": adminGateScreen },
        "AdminDashboardScreen": { "component": adminDashboardScreen },
        "NotFound": { "component": notFoundScreen }
    })

    function show(change, screen, params) {
        if (change === Router.Pop) {
            stack.pop(StackView.Immediate)
            return
        }
        const entry = screens[screen]
        const properties = Object.assign({}, params)
        if (change === Router.Go)
            stack.clear(StackView.Immediate)
        stack.push(entry.component, properties, StackView.Immediate)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    // The notice never covers a control: the exam, with its fixed footer, declares
    // noticeClearance and the notice floats just above that bar; every other screen gives up
    // the notice's height while it shows.
    readonly property real noticeClearance: {
        const exam = stack.currentItem as ExamScreen
        return exam ? exam.noticeClearance : -1
    }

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

    NoticeBar {
        id: noticeBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(0, root.noticeClearance)
        notices: AppContext.notices
    }

    Component { id: homeScreen; HomeScreen {} }
    Component { id: authScreen; AuthScreen {} }
    Component { id: adminGateScreen; AdminGateScreen {} }
    Component { id: adminDashboardScreen; AdminDashboardScreen {} }
    Component { id: studentDashboardScreen; StudentDashboardScreen {} }
    Component { id: practiceSetupScreen; PracticeSetupScreen {} }
    Component { id: reviewScreen; ReviewScreen {} }
    Component { id: examScreen; ExamScreen {} }
    Component { id: notFoundScreen; NotFoundScreen {} }
}
