import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The battle tracker "Бой": the fight, whose turn it is, the enemy's damage and the
// timed effects counted down by rounds.
Card {
    id: tracker
    required property var card
    readonly property bool enemyTurn: card.turn === "enemy"
    Layout.fillWidth: true
    title: card.title
    accent: enemyTurn ? Theme.danger : card.inFight ? "wine" : undefined

    trailing: [
        KButton {
            size: "sm"
            variant: tracker.card.inFight ? "ghost" : "primary"
            iconName: tracker.card.inFight ? "" : "ra-crossed-swords"
            text: tracker.card.inFight ? "Закончить" : "Начать бой"
            onClicked: tracker.card.inFight ? tracker.card.end() : tracker.card.start()
        }
    ]

    // The player's turn.
    RowLayout {
        visible: tracker.card.turn === "mine"
        Layout.fillWidth: true
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text { text: "⚔ Ваш ход"; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs15; color: Theme.text }
            Text {
                Layout.fillWidth: true
                text: "атакуйте и бросайте — потом передайте ход"
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs12
                color: Theme.muted
            }
        }
        KButton { text: "Передать ход ›"; size: "sm"; onClicked: tracker.card.passTurn() }
    }

    // The enemy's turn.
    ColumnLayout {
        visible: tracker.enemyTurn
        Layout.fillWidth: true
        spacing: 6
        Text { text: "☠ Ход врага"; font.family: Theme.ui; font.weight: Font.Bold; font.pixelSize: Theme.fs15; color: Theme.danger }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            KTextField {
                id: enemyDamage
                width: 110
                numeric: true
                placeholder: "урон"
                accessibleName: "сколько урона прошло"
                text: tracker.card.damageText
                field.onTextEdited: tracker.card.damageText = enemyDamage.text
                onAccepted: tracker.card.takeDamage()
            }
            KButton { text: "Принять урон"; variant: "danger"; onClicked: tracker.card.takeDamage() }
            KButton { text: "Промах"; variant: "ghost"; onClicked: tracker.card.miss() }
        }
    }

    // Timed effects, in and out of a fight.
    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: tracker.card.effectsCaption
        font.family: Theme.ui
        font.bold: true
        font.pixelSize: Theme.fs12
        font.letterSpacing: 0.5
        color: Theme.muted
    }
    Column {
        id: effectList
        Layout.fillWidth: true
        spacing: tracker.spacing
        visible: effectRepeater.count > 0
        Repeater {
            id: effectRepeater
            model: tracker.card.effects
            RowLayout {
                id: effectRow
                required property int index
                required property string name
                required property bool expired
                required property string roundsText
                width: effectList.width
                spacing: 6
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: effectRow.name
                    elide: Text.ElideRight
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs15
                    font.strikeout: effectRow.expired
                    color: effectRow.expired ? Theme.muted : Theme.text
                }
                KButton { text: "−"; size: "sm"; variant: "ghost"; Accessible.name: effectRow.name + ": минус раунд"; onClicked: tracker.card.stepEffect(effectRow.index, -1) }
                Text {
                    textFormat: Text.PlainText
                    Layout.minimumWidth: 44
                    horizontalAlignment: Text.AlignHCenter
                    text: effectRow.roundsText
                    font.family: Theme.numbers
                    font.pixelSize: Theme.fs13
                    font.bold: effectRow.expired
                    color: effectRow.expired ? Theme.gold : Theme.text
                }
                KButton { text: "+"; size: "sm"; variant: "ghost"; Accessible.name: effectRow.name + ": плюс раунд"; onClicked: tracker.card.stepEffect(effectRow.index, 1) }
                KButton { text: "✕"; size: "sm"; variant: "ghost"; iconOnly: true; iconName: "ra-cancel"; Accessible.name: "снять " + effectRow.name; onClicked: tracker.card.removeEffect(effectRow.index) }
            }
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        KTextField {
            id: effectName
            width: Math.min(260, Math.max(160, tracker.width - 240))
            placeholder: "Эффект (Тьма, Спешка…)"
            accessibleName: "название эффекта"
            text: tracker.card.effectName
            field.onTextEdited: tracker.card.effectName = effectName.text
            onAccepted: tracker.card.addEffect()
        }
        KTextField {
            id: effectRounds
            width: 70
            numeric: true
            accessibleName: "раундов"
            text: tracker.card.effectRounds
            field.onTextEdited: tracker.card.effectRounds = effectRounds.text
            onAccepted: tracker.card.addEffect()
        }
        KButton { text: "Добавить"; enabled: tracker.card.canAdd; onClicked: tracker.card.addEffect() }
    }
}
