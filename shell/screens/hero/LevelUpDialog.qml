import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// "Повышение уровня": one more level in a class of the hero or a new class, and
// feats. Stays open between steps; "Готово", Escape or the backdrop close it.
Overlay {
    id: dialog
    property string heroId: ""
    accessibleName: "Повышение уровня"
    maxWidth: 560
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
    height: parent ? Math.min(implicitHeight, parent.height - 24) : implicitHeight

    LevelUpViewModel { id: lvm; heroId: dialog.shown ? dialog.heroId : "" }

    component Heading: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font.family: Theme.ui
        font.pixelSize: Theme.fs15
        font.weight: Font.DemiBold
        color: Theme.text
    }

    contentItem: Flickable {
        id: flick
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK { id: bar }

        ColumnLayout {
            id: body
            // The scrollbar has its own lane beside the buttons. A lane only while the
            // content overflows would change the content's height with its width and
            // make the layout loop.
            width: parent.width - bar.implicitWidth - 4
            spacing: Theme.gap

            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: "Повышение уровня"
                    textFormat: Text.PlainText
                    font.family: Theme.display
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.fs22
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                }
                Text {
                    text: lvm.total + " / 20"
                    textFormat: Text.PlainText
                    font.family: Theme.numbers
                    font.weight: Font.Bold
                    font.pixelSize: Theme.fs17
                    color: lvm.atMax ? Theme.gold : Theme.muted
                }
            }

            Text {
                visible: lvm.atMax
                Layout.fillWidth: true
                text: "Достигнут максимум — 20-й уровень."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs15
                color: Theme.gold
            }

            ColumnLayout {
                visible: !lvm.atMax
                Layout.fillWidth: true
                spacing: 6
                Heading { text: "Повысить класс" }
                Column {
                    Layout.fillWidth: true
                    spacing: 6
                    visible: raiseButtons.count > 0
                    Repeater {
                        id: raiseButtons
                        model: lvm.raise
                        Column {
                            required property string classId
                            required property string name
                            required property string step
                            required property string note
                            width: parent.width
                            spacing: 2
                            KButton {
                                width: parent.width
                                text: name + " " + step
                                Accessible.name: "Повысить: " + name
                                onClicked: lvm.levelUp(classId)
                            }
                            Text {
                                visible: note !== ""
                                width: parent.width
                                text: note
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.family: Theme.ui
                                font.pixelSize: Theme.fs13
                                color: Theme.muted
                            }
                        }
                    }
                }
                Heading { text: "Или новый класс · мультикласс" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: lvm.newClasses
                        KButton {
                            id: newClass
                            required property string classId
                            required property string name
                            required property string note
                            size: "sm"
                            iconName: "ra-plus"
                            text: name
                            Accessible.name: "Новый класс: " + name
                            Accessible.description: note
                            onClicked: lvm.levelUp(classId)
                            Tip { visible: newClass.hovered && newClass.note !== ""; text: newClass.note }
                        }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: (lvm.minimums !== "" ? lvm.minimums + " " : "") + "Мультикласс по правилам требует 13 в главных характеристиках нового и прежних классов — приложение не блокирует, решаете вы."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.muted
                }
            }

            ColumnLayout {
                visible: lvm.improvements.length > 0
                Layout.fillWidth: true
                spacing: 6
                Heading { text: "Увеличение характеристик" }
                GrowthChoices { Layout.fillWidth: true; kind: "improvements"; rows: lvm.improvements; actions: lvm }
            }
            ColumnLayout {
                visible: lvm.expertise.length > 0
                Layout.fillWidth: true
                spacing: 6
                Heading { text: "Компетентность" }
                GrowthChoices { Layout.fillWidth: true; kind: "expertise"; rows: lvm.expertise; actions: lvm }
            }
            ColumnLayout {
                visible: lvm.multiclassSkills.length > 0
                Layout.fillWidth: true
                spacing: 6
                Heading { text: "Навык мультикласса" }
                GrowthChoices { Layout.fillWidth: true; kind: "skills"; rows: lvm.multiclassSkills; actions: lvm }
            }

            ColumnLayout {
                visible: lvm.feats.shown === true
                Layout.fillWidth: true
                spacing: 6
                Heading { text: "Черта" + (lvm.feats.caption !== undefined ? lvm.feats.caption : "") }
                Text {
                    Layout.fillWidth: true
                    text: "Вместо увеличения характеристик на уровнях: " + (lvm.feats.levels !== undefined ? lvm.feats.levels : "")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.muted
                }
                KTextField {
                    visible: lvm.feats.searchable === true
                    Layout.fillWidth: true
                    accessibleName: "Поиск черты…"
                    placeholder: "Поиск черты…"; leadingIcon: "ra-muscle-up"
                    onTextChanged: lvm.setFeatQuery(text)
                }
                FeatList { Layout.fillWidth: true; rows: lvm.featRows; actions: lvm; spellsHere: false }
            }

            KButton {
                Layout.fillWidth: true
                variant: "primary"
                text: "Готово"
                onClicked: dialog.close()
            }
        }
    }
}
