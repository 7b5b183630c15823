#include "game/FrameLoop.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include "app/platform.h"

int playFrames(sf::RenderWindow& window, sf::Clock& frameClock, const FrameParts& parts)
{
    while (window.isOpen()) {
        sf::Event event;
        platform::pumpMessages(window);
        while (window.pollEvent(event))
            if (const int next = parts.event(event); next != keepRunning)
                return next;
        if (const int next = parts.advance(cappedFrameSeconds(frameClock)); next != keepRunning)
            return next;
        parts.present();
    }
    return -1;
}
