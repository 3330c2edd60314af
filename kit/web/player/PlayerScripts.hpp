#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <QJsonObject>
#include <QString>

#include <string>
#include <vector>

/// The application's side of the player page contract: every script it runs in
/// the page (character for character), the module address it hands over, and the
/// JSON texts of scene timing, video entries and the video payload.
namespace zoetra::PlayerScripts {

// Renderer.
inline const QString setCaptureFlag = QStringLiteral("document.body.dataset.capture = '1'");
inline const QString loadScene = QStringLiteral("await window.__zoetra.load(module, JSON.parse(timing))");
inline const QString loadVideo = QStringLiteral(
    "await window.__zoetra.loadVideo(entries.map(e => ({ ...e, timing: JSON.parse(e.timing) })), JSON.parse(payload))");
inline const QString seekAndWait = QStringLiteral("return await window.__zoetra.seekAndWait(t)");
/// Like `seekAndWait`, answering { pending: labels, changed: whether the frame
/// may differ from the one captured last }; the page takes every frame it calls
/// changed as captured.
inline const QString seekAndCompare = QStringLiteral("return await window.__zoetra.seekAndCompare(t)");

// Live preview.
inline const QString loadSceneAndSeek =
    QStringLiteral("await window.__zoetra.load(module, JSON.parse(timing)); window.__zoetra.seek(t)");
inline const QString setTiming = QStringLiteral("window.__zoetra.setTiming(JSON.parse(timing))");
inline const QString seek = QStringLiteral("window.__zoetra.seek(t)");
inline const QString loadVideoAndSeek = QStringLiteral(
    "await window.__zoetra.loadVideo(entries.map(e => ({ ...e, timing: JSON.parse(e.timing) })), JSON.parse(payload)); "
    "window.__zoetra.seekVideo(t)");
inline const QString seekVideo = QStringLiteral("window.__zoetra.seekVideo(t)");
/// `layer` the id or null; `global` true for a whole-video layer, false for the
/// scene's own (a scene and the whole video may each have a layer of that id),
/// null or not given for whichever of them the scene lists first.
inline const QString select =
    QStringLiteral("window.__zoetra.select(layer, typeof global === 'boolean' ? global : null)");
inline const QString setVideoFlag = QStringLiteral("document.body.dataset.video = '1'");
inline const QString clearVideoFlag = QStringLiteral("delete document.body.dataset.video");

/// "/build/<scene id>.mjs?v=<tag>", both percent-encoded (a scene id may hold
/// "#", "?" or "%"): the live preview tags with the build version, the
/// renderer with a fresh UUID.
QString moduleUrl(const std::string& sceneId, const std::string& versionTag);

/// The scene's timing as the page receives it, every layer included. Throws
/// `JSONValue::EncodeError` for a time that is not finite.
std::string sceneTiming(const ResolvedScene& scene);

/// One entry of a whole-video load: "module", "timing" (without the whole-video
/// layers, which travel once in the payload), "start", and "transitionIn" (an
/// object with "type" and "duration", or null).
QJsonObject videoEntry(const ResolvedScene& scene, const std::string& versionTag);

/// The video payload: "width", "height", "fps" and the whole-video "layers".
std::string videoPayload(long long width, long long height, double fps, const std::vector<ResolvedScene::Layer>& layers);

} // namespace zoetra::PlayerScripts
