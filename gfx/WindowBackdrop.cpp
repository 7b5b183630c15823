#include "gfx/WindowBackdrop.h"

#include <cmath>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Context.hpp>

namespace {

// The few OpenGL entry points the copy needs, looked up at run time so that
// nothing links against the OpenGL library itself.
#ifdef _WIN32
#define FROTHLET_GL_CALL __stdcall
#else
#define FROTHLET_GL_CALL
#endif

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLbitfield = unsigned int;

constexpr GLenum glTexture2D = 0x0DE1;
constexpr GLenum glTextureBinding2D = 0x8069;
constexpr GLenum glTextureMinFilter = 0x2801;
constexpr GLenum glTextureMagFilter = 0x2800;
constexpr GLint glNearest = 0x2600;
constexpr GLint glRgba = 0x1908;
constexpr GLenum glBgra = 0x80E1;
constexpr GLenum glUnsignedByte = 0x1401;
constexpr GLenum glReadFramebuffer = 0x8CA8;
constexpr GLenum glReadFramebufferBinding = 0x8CAA;
constexpr GLenum glDrawFramebuffer = 0x8CA9;
constexpr GLenum glDrawFramebufferBinding = 0x8CA6;
constexpr GLenum glColorAttachment0 = 0x8CE0;
constexpr GLenum glFramebufferComplete = 0x8CD5;
constexpr GLbitfield glColorBufferBit = 0x00004000;
constexpr GLenum glNoError = 0;

struct GlCalls {
    void(FROTHLET_GL_CALL* bindTexture)(GLenum, GLuint) = nullptr;
    void(FROTHLET_GL_CALL* texParameteri)(GLenum, GLenum, GLint) = nullptr;
    void(FROTHLET_GL_CALL* texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                       const void*) = nullptr;
    void(FROTHLET_GL_CALL* texSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                                          const void*) = nullptr;
    void(FROTHLET_GL_CALL* getIntegerv)(GLenum, GLint*) = nullptr;
    GLenum(FROTHLET_GL_CALL* getError)() = nullptr;
    void(FROTHLET_GL_CALL* genFramebuffers)(GLsizei, GLuint*) = nullptr;
    void(FROTHLET_GL_CALL* deleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void(FROTHLET_GL_CALL* bindFramebuffer)(GLenum, GLuint) = nullptr;
    void(FROTHLET_GL_CALL* framebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
    GLenum(FROTHLET_GL_CALL* checkFramebufferStatus)(GLenum) = nullptr;
    void(FROTHLET_GL_CALL* blitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                                            GLenum) = nullptr;

    bool complete() const
    {
        return bindTexture && texParameteri && texImage2D && texSubImage2D &&
               getIntegerv && getError && genFramebuffers && deleteFramebuffers && bindFramebuffer &&
               framebufferTexture2D && checkFramebufferStatus && blitFramebuffer;
    }
};

template <typename F>
void look(F& f, const char* name, const char* extensionName = nullptr)
{
    auto found = sf::Context::getFunction(name);
    if (!found && extensionName)
        found = sf::Context::getFunction(extensionName);
    f = reinterpret_cast<F>(found);
}

// Looked up once, with the window's context active.
const GlCalls& glCalls()
{
    static const GlCalls calls = [] {
        GlCalls c;
        look(c.bindTexture, "glBindTexture");
        look(c.texParameteri, "glTexParameteri");
        look(c.texImage2D, "glTexImage2D");
        look(c.texSubImage2D, "glTexSubImage2D");
        look(c.getIntegerv, "glGetIntegerv");
        look(c.getError, "glGetError");
        look(c.genFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT");
        look(c.deleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT");
        look(c.bindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT");
        look(c.framebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT");
        look(c.checkFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT");
        look(c.blitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
        return c;
    }();
    return calls;
}

// Frames a new view or picture must stay before it is copied: a shake or a
// scroll changes the view every frame and is drawn as a sprite meanwhile.
constexpr int settleFrames = 3;

}  // namespace

// The picture as the window shows it, top row first, in a texture of the
// window's own pixel order (blue, green, red, alpha). The framebuffer that
// reads it is made for each copy: framebuffers belong to one context, the
// texture to all of them.
struct WindowBackdrop::Copy {
    const sf::RenderWindow* window = nullptr;  // which window it was made for
    sf::Texture texture;
    sf::IntRect viewport;  // in the window's pixels, from its top left
};

bool WindowBackdrop::Key::operator==(const Key& other) const
{
    return texture == other.texture && textureRect == other.textureRect && position == other.position &&
           viewCentre == other.viewCentre && viewSize == other.viewSize && viewport == other.viewport &&
           windowSize == other.windowSize && version == other.version;
}

WindowBackdrop::WindowBackdrop() = default;
WindowBackdrop::~WindowBackdrop() = default;

void WindowBackdrop::release()
{
    m_copy.reset();
    m_key = Key();
    m_lastSeen = Key();
    m_framesSeen = 0;
}

void WindowBackdrop::draw(sf::RenderTarget& target, const sf::RenderTexture& picture, const sf::IntRect& rect,
                          sf::Vector2f position, std::uint64_t version)
{
    m_copied = false;
    sf::Sprite sprite(picture.getTexture(), rect);
    sprite.setPosition(position);
    auto* window = dynamic_cast<sf::RenderWindow*>(&target);
    if (!window || m_unavailable || window->getSettings().antialiasingLevel > 0) {
        target.draw(sprite, sf::RenderStates(sf::BlendNone));
        return;
    }
    const sf::View& view = target.getView();
    Key key;
    key.texture = &picture.getTexture();
    key.textureRect = rect;
    key.position = position;
    key.viewCentre = view.getCenter();
    key.viewSize = view.getSize();
    key.viewport = target.getViewport(view);
    key.windowSize = target.getSize();
    key.version = version;

    if (!m_copy || m_copy->window != window || !(key == m_key)) {
        if (key == m_lastSeen) {
            ++m_framesSeen;
        } else {
            m_lastSeen = key;
            m_framesSeen = 1;
        }
        if (m_framesSeen < settleFrames || !make(*window, picture.getTexture(), key)) {
            target.draw(sprite, sf::RenderStates(sf::BlendNone));
            return;
        }
    }

    if (!window->setActive(true)) {
        target.draw(sprite, sf::RenderStates(sf::BlendNone));
        return;
    }
    const GlCalls& gl = glCalls();
    GLint previousRead = 0;
    gl.getIntegerv(glReadFramebufferBinding, &previousRead);
    GLuint framebuffer = 0;
    gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(glReadFramebuffer, framebuffer);
    gl.framebufferTexture2D(glReadFramebuffer, glColorAttachment0, glTexture2D,
                            m_copy->texture.getNativeHandle(), 0);
    // The texture holds the top row first, that is at the bottom as OpenGL
    // counts rows, so it is copied upside down: row for row, the same order
    // as the window's own memory, which makes the copy a plain one.
    const sf::IntRect& vp = m_copy->viewport;
    const int windowHeight = static_cast<int>(key.windowSize.y);
    gl.blitFramebuffer(0, 0, vp.width, vp.height, vp.left, windowHeight - vp.top, vp.left + vp.width,
                       windowHeight - vp.top - vp.height, glColorBufferBit, static_cast<GLenum>(glNearest));
    gl.bindFramebuffer(glReadFramebuffer, static_cast<GLuint>(previousRead));
    gl.deleteFramebuffers(1, &framebuffer);
    if (m_checkNextCopy) {
        // A driver that refuses the copy gets the sprite from now on.
        m_checkNextCopy = false;
        if (gl.getError() != glNoError) {
            m_unavailable = true;
            release();
            target.draw(sprite, sf::RenderStates(sf::BlendNone));
            return;
        }
    }
    m_copied = true;
}

bool WindowBackdrop::make(sf::RenderWindow& window, const sf::Texture& picture, const Key& key)
{
    m_copy.reset();
    m_key = Key();
    const sf::IntRect& vp = key.viewport;
    if (vp.width <= 0 || vp.height <= 0 || vp.left < 0 || vp.top < 0 ||
        vp.left + vp.width > static_cast<int>(key.windowSize.x) ||
        vp.top + vp.height > static_cast<int>(key.windowSize.y))
        return false;
    // The picture must cover the whole view, as the window would show it.
    const sf::Vector2f viewTopLeft = key.viewCentre - key.viewSize / 2.f;
    const sf::IntRect& rect = key.textureRect;
    const sf::Vector2u textureSize = picture.getSize();
    if (key.viewSize.x <= 0.f || key.viewSize.y <= 0.f || rect.width <= 0 || rect.height <= 0 || rect.left < 0 ||
        rect.top < 0 || rect.left + rect.width > static_cast<int>(textureSize.x) ||
        rect.top + rect.height > static_cast<int>(textureSize.y))
        return false;
    const float left = viewTopLeft.x - key.position.x;
    const float top = viewTopLeft.y - key.position.y;
    if (left < 0.f || top < 0.f || left + key.viewSize.x > static_cast<float>(rect.width) ||
        top + key.viewSize.y > static_cast<float>(rect.height))
        return false;
    // The part of the picture the view shows, in texture pixels; a render
    // texture keeps its bottom row first, as OpenGL counts rows.
    const int srcLeft = rect.left + static_cast<int>(std::lround(left));
    const int srcTop = rect.top + static_cast<int>(std::lround(top));
    const int srcWidth = static_cast<int>(std::lround(key.viewSize.x));
    const int srcHeight = static_cast<int>(std::lround(key.viewSize.y));
    const int srcBottomRow = static_cast<int>(textureSize.y) - srcTop - srcHeight;

    if (!window.setActive(true))
        return false;
    const GlCalls& gl = glCalls();
    if (!gl.complete()) {
        m_unavailable = true;
        return false;
    }
    for (int i = 0; i < 8 && gl.getError() != glNoError; ++i) {
    }
    auto copy = std::make_unique<Copy>();
    copy->window = &window;
    copy->viewport = vp;
    // A texture name of the game's own (so it is let go as any other); its
    // picture is made below at the viewport's size.
    if (!copy->texture.create(1, 1) || !window.setActive(true))
        return false;
    const GLuint texture = copy->texture.getNativeHandle();
    GLint previousTexture = 0;
    gl.getIntegerv(glTextureBinding2D, &previousTexture);
    gl.bindTexture(glTexture2D, texture);
    gl.texParameteri(glTexture2D, glTextureMinFilter, glNearest);
    gl.texParameteri(glTexture2D, glTextureMagFilter, glNearest);
    // Made again in the window's pixel order, so the driver keeps it so.
    gl.texImage2D(glTexture2D, 0, glRgba, vp.width, vp.height, 0, glBgra, glUnsignedByte, nullptr);
    gl.bindTexture(glTexture2D, static_cast<GLuint>(previousTexture));

    GLint previousRead = 0;
    GLint previousDraw = 0;
    gl.getIntegerv(glReadFramebufferBinding, &previousRead);
    gl.getIntegerv(glDrawFramebufferBinding, &previousDraw);
    GLuint target = 0;
    gl.genFramebuffers(1, &target);
    gl.bindFramebuffer(glDrawFramebuffer, target);
    gl.framebufferTexture2D(glDrawFramebuffer, glColorAttachment0, glTexture2D, texture, 0);
    GLuint source = 0;
    gl.genFramebuffers(1, &source);
    gl.bindFramebuffer(glReadFramebuffer, source);
    gl.framebufferTexture2D(glReadFramebuffer, glColorAttachment0, glTexture2D, picture.getNativeHandle(), 0);
    const bool complete = gl.checkFramebufferStatus(glDrawFramebuffer) == glFramebufferComplete &&
                          gl.checkFramebufferStatus(glReadFramebuffer) == glFramebufferComplete;
    if (complete) {
        // Scaled to the viewport's pixels, each taking its nearest picture
        // pixel as the sprite would, and turned over: the copy holds the top
        // row first.
        gl.blitFramebuffer(srcLeft, srcBottomRow, srcLeft + srcWidth, srcBottomRow + srcHeight, 0, vp.height,
                           vp.width, 0, glColorBufferBit, static_cast<GLenum>(glNearest));
    }
    gl.bindFramebuffer(glReadFramebuffer, static_cast<GLuint>(previousRead));
    gl.bindFramebuffer(glDrawFramebuffer, static_cast<GLuint>(previousDraw));
    gl.deleteFramebuffers(1, &source);
    gl.deleteFramebuffers(1, &target);
    if (!complete || gl.getError() != glNoError) {
        m_unavailable = true;
        return false;
    }
    m_copy = std::move(copy);
    m_key = key;
    m_checkNextCopy = true;
    return true;
}
