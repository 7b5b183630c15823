/*
 * Runs the menu screen. Each pass of Run pumps window messages, hands every queued event to
 * handleEvent, advances the Menu in fixed 1/60 s steps through update, then draws and shows the
 * frame. The Menu holds the pages, hover, editor, fade and particle state. This code only reads
 * that state to draw the card, items, description, panels, score table, notices and fade veil, all
 * in a 1024 by 768 view fitted into ctx.viewport. Any event or step that answers something other
 * than Menu::stay ends Run, and that value becomes the next screen. m_text is one shared text
 * object, and each draw sets its font, size, colour and string before use.
 */
#include "frontend/MenuScreen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Window/Event.hpp>

#include "game/GameContext.h"
#include "state/Translation.h"
#include "state/Viewport.h"
#include "app/platform.h"
#include "gfx/GraphicsResources.h"
#include "screens/FieldDrawing.h"
#include "screens/SymbolDrawing.h"
#include "world/Microbe.h"
#include "world/MicrobeTypes.h"

namespace {

// The fixed step length: update calls menu.step once for every 1/60 s of real time, so menu motion
// keeps the same pace at any frame rate.
constexpr double stepSeconds = 1.0 / 60.0;
// Caps the time one frame may add. After a 2 s stall only 0.25 s is counted, which is at most 15
// steps instead of 120.
constexpr double longestFrame = 0.25;
// The caret shows and hides for this long each, in microseconds.
constexpr sf::Int64 caretBlink = 400'000;

// The frosted card the items sit on, so the dark item text reads on the
// dark slide.
const sf::Color cardColour(222, 234, 232, 222);
const sf::Color cardEdge(255, 255, 255, 70);
const sf::Color titleBand(24, 78, 88, 240);
const sf::Color titleText(236, 248, 246, 255);
const sf::Color itemText(64, 64, 64, 255);
const sf::Color valueText(22, 96, 108, 255);
const sf::Color hoverBar(42, 140, 150, 235);
const sf::Color hoverText(255, 255, 255, 255);
const sf::Color descriptionText(250, 250, 108, 235);
const sf::Color panelText(236, 244, 242, 255);
const sf::Color warningText(255, 150, 96, 255);
// The translucent dark fill behind panels and text that are drawn straight on the moving
// background.
const sf::Color shade(6, 18, 22, 165);

using menuLayout::cardLeft;
using menuLayout::cardWidth;

// Finds the colour a microbe of this type gets by building a throwaway Microbe and letting setType
// fill it in, so the course dots match the game's colouring.
sf::Color typeColour(int type)
{
    Microbe microbe;
    setType(microbe, type);
    return microbe.color;
}

// Callers size the box around text they draw over it afterwards, so the shade must be drawn first.
void drawShade(sf::RenderTarget& target, sf::FloatRect box)
{
    sf::RectangleShape back({box.width, box.height});
    back.setPosition(box.left, box.top);
    back.setFillColor(shade);
    target.draw(back);
}

}  // namespace

// Asks ctx.course for a random course of Course::defaultRounds rounds as the screen is built,
// before the course panel is ever drawn.
screen_1::screen_1(GameContext& ctx) : menu(ctx), m_ctx(&ctx)
{
    std::fputs("Constructing Screen 1\n", stdout);
    std::fflush(stdout);
    ctx.course.generateRandom(Course::defaultRounds);
}

// Returns the next screen chosen by an event or a step, or -1 once the window is closed.
int screen_1::Run(GraphicsResources& gfx, GameContext& ctx)
{
    sf::RenderWindow& window = *ctx.window;
    // The menu is worked with the mouse: never keep the pointer caught.
    window.setMouseCursorVisible(true);
    platform::lockPointer(window, false);
    m_text.setFont(gfx.font);
    m_clock.restart();
    while (window.isOpen()) {
        sf::Event event;
        platform::pumpMessages(window);
        while (ctx.nextEvent(event)) {
            const int next = handleEvent(event, ctx);
            if (next != Menu::stay)
                return next;
        }
        const int next = update(ctx);
        if (next != Menu::stay)
            return next;
        // m_typing holds last frame's editor state, so the caret clock restarts only on the frame
        // an editor opens, and the caret starts in its shown half.
        if (menu.editor.active() && !m_typing)
            m_caretClock.restart();
        m_typing = menu.editor.active();
        draw(window, gfx, ctx);
        // A still page while a line is typed is drawn again when the caret
        // blinks next.
        const sf::Int64 caretTime = m_caretClock.getElapsedTime().asMicroseconds();
        // While typing, the wait passed is the time left in the current caret phase. For example,
        // at 1,000,000 µs, 1,000,000 % 400,000 = 200,000, so the redraw is due in 200,000 µs.
        ctx.showFrame(menu.pictureStill(),
                      m_typing ? caretBlink - caretTime % caretBlink : FramePacer::stillRedraw);
    }
    return -1;
}

// Only closing the window and left or right clicks can answer a screen number. Every other event
// feeds the Menu and returns Menu::stay.
int screen_1::handleEvent(const sf::Event& event, GameContext& ctx)
{
    switch (event.type) {
    case sf::Event::Closed:
        return menu.closed();
    case sf::Event::MouseMoved: {
        const sf::Vector2u size = ctx.window->getSize();
        // Converts window pixels to the 1024 by 768 view using the same ctx.viewport the draw
        // uses, so hover tests line up with what is drawn in a scaled window.
        const sf::Vector2i p = windowToView(event.mouseMove.x, event.mouseMove.y,
                                               static_cast<int>(size.x), static_cast<int>(size.y),
                                               ctx.viewport);
        menu.pointerMoved(p.x, p.y);
        break;
    }
    case sf::Event::TextEntered:
        // Text reaches the menu only while its editor is open. Each character restarts the caret
        // clock so the caret stays visible while keys arrive.
        if (menu.editor.active()) {
            menu.typed(event.text.unicode);
            m_caretClock.restart();
        }
        break;
    case sf::Event::KeyPressed:
        menu.keyPressed(event.key.code);
        break;
    case sf::Event::JoystickButtonPressed:
        menu.joystickButton(event.joystickButton.joystickId, event.joystickButton.button);
        break;
    case sf::Event::JoystickMoved:
        menu.joystickMoved(event.joystickMove.joystickId, event.joystickMove.axis, event.joystickMove.position);
        break;
    case sf::Event::MouseButtonPressed:
        // true for the left button, false for the right. Other buttons are ignored.
        if (event.mouseButton.button == sf::Mouse::Left || event.mouseButton.button == sf::Mouse::Right)
            return menu.click(event.mouseButton.button == sf::Mouse::Left);
        break;
    default:
        break;
    }
    return Menu::stay;
}

// Adds the capped real time to the accumulator and runs whole steps while one is owed; the
// remainder carries over. For example, 0.04 s gives two steps and leaves about 0.0067 s.
int screen_1::update(GameContext& ctx)
{
    m_accumulator += std::min(static_cast<double>(m_clock.restart().asSeconds()), longestFrame);
    while (m_accumulator >= stepSeconds) {
        m_accumulator -= stepSeconds;
        const Menu::StepResult result = menu.step();
        // Once the menu turns interactive, the pointer is shown and freed again, in case something
        // caught it meanwhile.
        if (result.becameInteractive) {
            ctx.window->setMouseCursorVisible(true);
            platform::lockPointer(*ctx.window, false);
        }
        // Before leaving for a game, pointer lock and cursor visibility go back to the player's
        // settings, since the menu forced them free and visible. Steps still owed this frame are
        // dropped.
        if (result.startMode != Menu::stay) {
            platform::lockPointer(*ctx.window, ctx.settings.lockMouse);
            ctx.window->setMouseCursorVisible(ctx.settings.showMouse);
            return result.startMode;
        }
    }
    return Menu::stay;
}

// Draws back to front: background, particles, card and items, then overlays, and the fade veil
// last so it darkens all of them.
void screen_1::draw(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx)
{
    target.clear(sf::Color::Black);
    sf::View view(sf::FloatRect(0.f, 0.f, 1024.f, 768.f));
    // A zero-width ctx.viewport falls back to the whole target.
    view.setViewport(ctx.viewport.width > 0.f ? ctx.viewport : sf::FloatRect(0.f, 0.f, 1.f, 1.f));
    target.setView(view);
    draw::background(target, gfx);
    m_batches.setSmoothEdges(gfx.smoothEdges);
    draw::particles(target, menu.particles, m_batches);
    drawItems(target, gfx);
    if (menu.state == MenuState::Interactive)
        drawDescription(target, gfx);
    if (menu.showsCoursePanel())
        drawCoursePanel(target, gfx, ctx);
    if (menu.showsCleanPanel())
        drawCleanPanel(target, gfx, ctx);
    if (menu.showsWarPanel())
        drawWarPanel(target, gfx, ctx);
    if (menu.page == PageHighScores && menu.state == MenuState::Interactive)
        drawHighScores(target, gfx);
    if (menu.showsNewHighScore() && menu.state == MenuState::Interactive)
        drawNewHighScore(target, gfx);
    if (menu.state == MenuState::Interactive)
        drawClashWarning(target, gfx);
    drawFade(target);
}

void screen_1::drawItems(sf::RenderTarget& target, GraphicsResources& gfx)
{
    const MenuPage& page = menu.currentPage();
    const float slide = menu.slideOffset();
    // If no item is shown, lastShown stays 0 and the card still spans the first row.
    int lastShown = 0;
    for (int i = 0; i < static_cast<int>(page.size()); ++i)
        if (menu.itemShown(i))
            lastShown = i;

    // The card starts 14 px above the first item and ends 50 px below the last shown one. Every
    // part is shifted sideways by the slide offset.
    const float top = menuLayout::itemY(0) - 14.f;
    drawCard(target, {cardLeft + slide, top, cardWidth, menuLayout::itemY(lastShown) + 50.f - top});
    // A 54 px band at the card's top sits behind item 0, which drawItem draws in the title colour.
    sf::RectangleShape band({cardWidth, 54.f});
    band.setPosition(cardLeft + slide, top);
    band.setFillColor(titleBand);
    target.draw(band);

    m_text.setFont(gfx.font);
    m_text.setCharacterSize(menuLayout::itemCharacterSize);
    for (int i = 0; i < static_cast<int>(page.size()); ++i)
        if (menu.itemShown(i))
            drawItem(target, i, slide);

    // On the upgrade page, a small card one row below the last shown item carries the coins line.
    if (menu.page == PageUpgrade) {
        const float y = menuLayout::itemY(lastShown + 1);
        drawCard(target, {cardLeft + slide, y - 22.f, cardWidth, 40.f});
        m_text.setString(utf8Text(trComposed(menu.coinsLine())));
        m_text.setFillColor(valueText);
        m_text.setPosition(menuLayout::itemX + slide, y - 16.f);
        target.draw(m_text);
    }
}

void screen_1::drawCard(sf::RenderTarget& target, sf::FloatRect box)
{
    sf::RectangleShape card({box.width, box.height});
    card.setPosition(box.left, box.top);
    card.setFillColor(cardColour);
    card.setOutlineColor(cardEdge);
    card.setOutlineThickness(2.f);
    target.draw(card);
}

void screen_1::drawItem(sf::RenderTarget& target, int i, float slide)
{
    // Item 0 is the page title, so it never gets the hover bar even when hovered.
    const bool hovered = i == menu.hovered && i != 0;
    const float y = menuLayout::itemY(i);
    if (hovered) {
        sf::RectangleShape bar({static_cast<float>(menuLayout::hoverRight - menuLayout::hoverLeft),
                                menuLayout::hoverHeight});
        // Set a little higher than the hover box so the label sits in its middle.
        bar.setPosition(static_cast<float>(menuLayout::hoverLeft) + slide, y - 3.f);
        bar.setFillColor(hoverBar);
        target.draw(bar);
    }
    const sf::String label = trText(menu.labelOf(i));
    m_text.setString(label);
    m_text.setFillColor(i == 0 ? titleText : hovered ? hoverText : itemText);
    m_text.setPosition(menuLayout::itemX + slide, y);
    target.draw(m_text);

    // Typed values are shown as entered; other values pass through trComposed for translation.
    std::string value = menu.valueIsTyped(i) ? menu.valueOf(i) : trComposed(menu.valueOf(i));
    const bool typing = menu.editor.active() && i == menu.hovered;
    // The caret phase is the elapsed µs divided by 400,000. For example, 900,000 µs gives phase 2,
    // which is even, so "_" shows. The blank in odd phases keeps the line's width the same.
    if (typing)
        value += (m_caretClock.getElapsedTime().asMicroseconds() / caretBlink) % 2 == 0 ? "_" : " ";
    // With no value and no caret, only the label is drawn.
    if (value.empty())
        return;
    // The value follows its label; a label without ": " gets room for its bar.
    const float labelEnd = m_text.findCharacterPos(label.getSize()).x;
    m_text.setString(utf8Text(value));
    m_text.setFillColor(hovered ? hoverText : valueText);
    // A label ending in a space, as after ": ", gets a 2 px gap. Any other label leaves 14 px
    // before its value.
    m_text.setPosition(labelEnd + (!label.isEmpty() && label[label.getSize() - 1] == U' ' ? 2.f : 14.f), y);
    target.draw(m_text);
}

void screen_1::drawDescription(sf::RenderTarget& target, GraphicsResources& gfx)
{
    // The hovered item's description is translated, and the shade pads its bounds by 12 px at the
    // sides and 10 px above and below.
    const sf::String description = trText(menu.descriptionOf(menu.hovered).toAnsiString());
    if (description.isEmpty())
        return;
    m_text.setFont(gfx.font);
    m_text.setCharacterSize(menuLayout::descriptionCharacterSize);
    m_text.setString(description);
    m_text.setFillColor(descriptionText);
    m_text.setPosition(menuLayout::descriptionX, menuLayout::descriptionY);
    const sf::FloatRect bounds = m_text.getGlobalBounds();
    drawShade(target, {bounds.left - 12.f, bounds.top - 10.f, bounds.width + 24.f, bounds.height + 20.f});
    target.draw(m_text);
}

void screen_1::drawCoursePanel(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx)
{
    const Course& course = ctx.course;
    drawShade(target, {528.f, 226.f, 484.f, 466.f});
    m_text.setFont(gfx.font);
    m_text.setFillColor(panelText);
    const std::string daily = course.dailyDate();
    // The daily header, best line and board appear only when the course has a daily date.
    if (!daily.empty()) {
        // The day's course is titled above the panel, its best result below.
        drawShade(target, {528.f, 190.f, 484.f, 34.f});
        m_text.setCharacterSize(20);
        m_text.setString(utf8Text(fill(tr("Daily Course %s"), {daily})));
        m_text.setPosition(540.f, 195.f);
        target.draw(m_text);
        drawShade(target, {528.f, 694.f, 484.f, 32.f});
        m_text.setCharacterSize(17);
        m_text.setString(utf8Text(trComposed(menu.dailyBestLine())));
        m_text.setPosition(540.f, 699.f);
        target.draw(m_text);
        if (menu.dailyBoardShown()) {
            // The site's best of the day, beside the totals.
            m_text.setCharacterSize(14);
            m_text.setString(trText("Top of the day (throws / points)"));
            m_text.setPosition(740.f, 600.f);
            target.draw(m_text);
            m_text.setCharacterSize(13);
            const std::vector<std::string>& board = menu.dailyBoard();
            // An empty board shows a prompt line in place of entries. Entries are 14 px apart from
            // y 617.
            if (board.empty()) {
                m_text.setString(trText("nobody yet: be the first"));
                m_text.setPosition(748.f, 617.f);
                target.draw(m_text);
            }
            for (std::size_t i = 0; i < board.size(); ++i) {
                m_text.setString(sf::String::fromUtf8(board[i].begin(), board[i].end()));
                m_text.setPosition(748.f, 617.f + 14.f * static_cast<float>(i));
                target.draw(m_text);
            }
        }
    }
    m_text.setCharacterSize(18);
    // A restarted course shows no share code.
    m_text.setString(utf8Text(course.restarted ? tr("Course Restarted * No Share Code")
                                               : fill(tr("Course Code: %s"), {course.code()})));
    m_text.setPosition(540.f, 236.f);
    target.draw(m_text);

    sf::VertexArray symbols(sf::Triangles);
    // rows is at least 1 so the division holds with no levels. Rows shrink to fit 350 px. For
    // example, 20 levels give 17.5 px rows, a radius of 5 and a character size of 7.5, which
    // truncates to 7.
    const int rows = std::max(1, static_cast<int>(course.levels.size()));
    const float rowHeight = std::min(36.f, 350.f / static_cast<float>(rows));
    const float radius = std::min(5.f, rowHeight / 3.f);
    m_text.setCharacterSize(static_cast<unsigned>(std::clamp(rowHeight - 10.f, 6.f, 16.f)));
    for (int row = 0; row < static_cast<int>(course.levels.size()); ++row) {
        const float y = 272.f + rowHeight * static_cast<float>(row);
        // Highlights the row of the level in play.
        if (row == course.currentLevel) {
            sf::RectangleShape mark({472.f, rowHeight - 2.f});
            mark.setPosition(534.f, y);
            mark.setFillColor(sf::Color(42, 140, 150, 120));
            target.draw(mark);
        }
        float x = 546.f;
        for (const MicrobeGroup& group : course.levels[static_cast<std::size_t>(row)]) {
            sf::CircleShape dot(radius, 16);
            dot.setFillColor(typeColour(group.type));
            // Each dot moves x on by its diameter plus 3 px, and x carries on across groups, so a
            // level's groups form one line of dots.
            for (int k = 0; k < group.count; ++k, x += radius * 2.f + 3.f) {
                dot.setPosition(x, y + rowHeight / 2.f - radius - 1.f);
                target.draw(dot);
                if (ctx.settings.symbols)
                    draw::addSymbol(symbols, group.type, {x + radius, y + rowHeight / 2.f - 1.f}, radius,
                                    draw::symbolOnDot);
            }
        }
        // Throws and points appear only for rows that have a throw count. A restarted course shows
        // "*" in place of points.
        if (row < static_cast<int>(course.levelThrows.size())) {
            const auto at = static_cast<std::size_t>(row);
            m_text.setString(std::to_string(course.levelThrows[at]));
            m_text.setPosition(880.f, y);
            target.draw(m_text);
            m_text.setString(course.restarted ? "*" : std::to_string(course.levelPoints[at]));
            m_text.setPosition(930.f, y);
            target.draw(m_text);
        }
    }

    // Every symbol collected over all rows is drawn in one call, on top of the dots.
    target.draw(symbols);

    m_text.setCharacterSize(18);
    m_text.setString(utf8Text(fill(tr("Total Throws: %d"), {std::to_string(course.totalThrows())})));
    m_text.setPosition(540.f, 635.f);
    target.draw(m_text);
    m_text.setString(utf8Text(course.restarted ? tr("Points: 0 (restarted)")
                                               : fill(tr("Points: %d"), {std::to_string(course.totalPoints())})));
    m_text.setPosition(540.f, 660.f);
    target.draw(m_text);
}

void screen_1::drawCleanPanel(sf::RenderTarget& target, GraphicsResources& gfx, GameContext& ctx)
{
    drawShade(target, {568.f, 218.f, 428.f, 336.f});
    // The dirt preview is drawn at 40 % scale only when the layer has a size.
    if (ctx.dirtLayer.getSize().x > 0) {
        sf::Sprite preview(ctx.dirtLayer.getTexture());
        preview.setScale(0.4f, 0.4f);
        preview.setPosition(580.f, 230.f);
        target.draw(preview);
    }
    std::ostringstream cleaned;
    // The default stream format prints cleanedPercent without a fixed precision.
    cleaned << ctx.cleanedPercent;
    m_text.setFont(gfx.font);
    m_text.setFillColor(panelText);
    m_text.setCharacterSize(18);
    m_text.setString(utf8Text(fill(tr("%s%% Cleaned"), {cleaned.str()})));
    m_text.setPosition(580.f, 490.f);
    target.draw(m_text);
    m_text.setString(utf8Text(fill(tr("%d Throws"), {std::to_string(ctx.throwCount)})));
    m_text.setPosition(580.f, 515.f);
    target.draw(m_text);
}

void screen_1::drawWarPanel(sf::RenderTarget& target, GraphicsResources& gfx, const GameContext& ctx)
{
    const GameState::WarResult& result = ctx.warResult;
    drawShade(target, {568.f, 218.f, 428.f, 230.f});
    m_text.setFont(gfx.font);
    m_text.setFillColor(panelText);
    m_text.setCharacterSize(24);
    // A winner index below zero means nobody won. Otherwise that index picks the winner's name.
    const std::string headline = result.winner >= 0
                                     ? fill(tr("%s wins!"), {result.names[static_cast<std::size_t>(result.winner)]})
                                     : tr("Nobody wins!");
    m_text.setString(utf8Text(headline));
    m_text.setPosition(584.f, 232.f);
    target.draw(m_text);
    m_text.setCharacterSize(20);
    // One line per entry in counts, 36 px apart from y 290, each paired with the name at the same
    // index.
    for (std::size_t s = 0; s < result.counts.size(); ++s) {
        const std::string line = result.names[s] + ": " + std::to_string(result.counts[s]);
        m_text.setString(sf::String::fromUtf8(line.begin(), line.end()));
        m_text.setPosition(584.f, 290.f + 36.f * static_cast<float>(s));
        target.draw(m_text);
    }
}

namespace {

// The text cut to fit `width` pixels, as the text object would draw it.
void fitText(sf::Text& text, const std::string& utf8, float width)
{
    // Drops one character at a time and appends "..." until the drawn width fits or nothing is
    // left. Text that fits at once gets no ellipsis, and fully emptied text still shows "...".
    sf::String value = utf8Text(utf8);
    text.setString(value);
    while (!value.isEmpty() && text.getLocalBounds().width > width) {
        value.erase(value.getSize() - 1);
        text.setString(value + "...");
    }
}

}  // namespace

void screen_1::drawHighScores(sf::RenderTarget& target, GraphicsResources& gfx)
{
    using namespace scoreLayout;
    const std::vector<HighScore>& rows = menu.shownScores();
    // The infinite mode shows score and fields; other modes show throws and points.
    const bool infinite = menu.scoresMode() == ScreenInfinite;
    // The shade covers the full table height for highScoresPerTable rows, however many rows exist,
    // plus room for the hint line below.
    drawShade(target, {left, headingY - 10.f, right - left, firstRowY + rowHeight * highScoresPerTable + 50.f - headingY});
    m_text.setFont(gfx.font);
    m_text.setCharacterSize(17);
    m_text.setFillColor(descriptionText);
    // Columns: rank, name, the two measures of the mode, the day.
    const std::array<float, 5> column = {left + 12.f, left + 48.f, left + 240.f, left + 340.f, left + 425.f};
    const std::array<std::string, 5> heading = {"", tr("Name"), infinite ? tr("Score") : tr("Throws"),
                                                infinite ? tr("Fields") : tr("Points"), tr("Date")};
    for (std::size_t c = 0; c < column.size(); ++c) {
        m_text.setString(utf8Text(heading[c]));
        m_text.setPosition(column[c], headingY);
        target.draw(m_text);
    }
    m_text.setCharacterSize(18);
    if (rows.empty()) {
        m_text.setFillColor(panelText);
        m_text.setString(trText("No results yet."));
        m_text.setPosition(column[1], firstRowY + 4.f);
        target.draw(m_text);
        return;
    }
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const HighScore& entry = rows[static_cast<std::size_t>(i)];
        const float y = firstRowY + rowHeight * static_cast<float>(i);
        // Only entries with a recording get the hover bar and can be picked.
        const bool hovered = i == menu.hoveredScore && entry.hasRecording;
        if (hovered) {
            sf::RectangleShape bar({right - left, rowHeight - 2.f});
            bar.setPosition(left, y);
            bar.setFillColor(hoverBar);
            target.draw(bar);
        }
        m_text.setFillColor(hovered ? hoverText : panelText);
        const std::array<std::string, 5> cells = {
            std::to_string(i + 1) + ".", entry.name.empty() ? tr("Player") : entry.name,
            std::to_string(infinite ? entry.score : entry.throws),
            std::to_string(infinite ? entry.fields : entry.score), entry.date};
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Each cell is cut to the next column's start less 10 px. For example, the name gets
            // (left + 240) - (left + 48) - 10 = 182 px. The last cell stops 24 px short of the
            // right edge to leave room for the play mark.
            const float room = (c + 1 < column.size() ? column[c + 1] : right - 24.f) - column[c] - 10.f;
            fitText(m_text, cells[c], room);
            m_text.setPosition(column[c], y + 5.f);
            target.draw(m_text);
        }
        if (entry.hasRecording) {
            // A small play mark: this entry can be watched.
            sf::ConvexShape mark(3);
            mark.setPoint(0, {0.f, 0.f});
            mark.setPoint(1, {10.f, 6.f});
            mark.setPoint(2, {0.f, 12.f});
            mark.setPosition(right - 22.f, y + 10.f);
            mark.setFillColor(hovered ? hoverText : descriptionText);
            target.draw(mark);
        }
    }
    m_text.setCharacterSize(16);
    m_text.setFillColor(descriptionText);
    m_text.setString(trText("Click an entry to watch it again."));
    m_text.setPosition(column[1], firstRowY + rowHeight * highScoresPerTable + 12.f);
    target.draw(m_text);
}

void screen_1::drawNewHighScore(sf::RenderTarget& target, GraphicsResources& gfx)
{
    // Under the page's card, where it never hides an item or a panel.
    const int items = static_cast<int>(menu.currentPage().size());
    // itemY of the item count is the row just past the page's last item, so the notice falls below
    // the card.
    const float y = menuLayout::itemY(items) + 10.f;
    drawShade(target, {cardLeft, y, cardWidth, 52.f});
    m_text.setFont(gfx.font);
    m_text.setCharacterSize(26);
    m_text.setFillColor(descriptionText);
    m_text.setString(trText("New high score!"));
    m_text.setPosition(menuLayout::itemX, y + 10.f);
    target.draw(m_text);
}

void screen_1::drawClashWarning(sf::RenderTarget& target, GraphicsResources& gfx)
{
    const std::string warning = trComposed(menu.clashWarning());
    if (warning.empty())
        return;
    // Uses the same row as the new high score notice. The shade is at least the card's width and
    // widens to the text plus 28 px.
    const float y = menuLayout::itemY(static_cast<int>(menu.currentPage().size())) + 10.f;
    m_text.setFont(gfx.font);
    m_text.setCharacterSize(18);
    m_text.setString(utf8Text(warning));
    const float width = std::max(cardWidth, m_text.getLocalBounds().width + 28.f);
    drawShade(target, {cardLeft, y, width, 40.f});
    m_text.setFillColor(warningText);
    m_text.setPosition(menuLayout::itemX - 23.f, y + 9.f);
    target.draw(m_text);
}

void screen_1::drawFade(sf::RenderTarget& target)
{
    // Zero or negative fade draws nothing; values above 255 are clamped to fully opaque.
    if (menu.fade <= 0)
        return;
    sf::RectangleShape veil({1024.f, 768.f});
    veil.setFillColor(sf::Color(0, 0, 0, static_cast<sf::Uint8>(std::min(menu.fade, 255))));
    target.draw(veil);
}
