pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvane

// The school, the paper, the score with its counts, and the grade box.
AppCard {
    id: banner
    objectName: "summaryBanner"
    required property ReviewScreenController controller

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spaceL

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spaceS
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spaceS
                SchoolLogoWidget {
                    logoBytes: AppContext.settings.schoolLogoBytes
                    size: 28
                    cornerRadius: 6
                }
                ReviewText {
                    objectName: "summarySchool"
                    Layout.fillWidth: true
                    text: AppContext.settings.schoolName
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    color: Theme.textSecondary
                    font.weight: Font.DemiBold
                }
            }
            ReviewText {
                objectName: "summaryHeadline"
                Layout.fillWidth: true
                text: banner.controller.headline
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
            ReviewText {
                objectName: "summaryScore"
                Layout.fillWidth: true
                text: banner.controller.scoreLine
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.Bold
                color: Theme.primary
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.spaceS
                Repeater {
                    model: banner.controller.countLabels
                    Pill {
                        id: countPill
                        required property string modelData
                        required property int index
                        objectName: "summaryCount" + countPill.index
                        text: countPill.modelData
                        textColor: Theme.textSecondary
                        color: Theme.background
                    }
                }
            }
        }

        Rectangle {
            objectName: "gradeBox"
            Layout.preferredWidth: Math.max(120, gradeColumn.implicitWidth + 24)
            Layout.preferredHeight: gradeColumn.implicitHeight + 24
            radius: Theme.cardRadius
            color: banner.controller.gradeBackground
            ColumnLayout {
                id: gradeColumn
                anchors.centerIn: parent
                spacing: 2
                Text {
                    objectName: "gradeCode"
                    Layout.alignment: Qt.AlignHCenter
                    text: banner.controller.gradeCode
                    color: Theme.readable(banner.controller.gradeColor, banner.controller.gradeBackground)
                    font.pixelSize: Theme.fontDisplay
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "gradeRemark"
                    Layout.alignment: Qt.AlignHCenter
                    text: banner.controller.gradeRemark
                    color: Theme.readable(banner.controller.gradeColor, banner.controller.gradeBackground)
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
