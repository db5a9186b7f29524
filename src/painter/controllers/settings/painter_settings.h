#pragma once
#include "painter/controllers/settings/free_style_settings.h"
#include "painter/controllers/settings/object_settings.h"
#include "painter/controllers/settings/scale_settings.h"
#include "painter/controllers/settings/shape_settings.h"
#include "painter/controllers/settings/text_settings.h"
#include <memory>

class PainterSettings;
using PainterSettingsPtr = std::shared_ptr<const PainterSettings>;

// The settings of every tool. Values compare settings by identity, so a record
// is always held through a shared pointer and never changed after creation.
class PainterSettings {
public:
    PainterSettings() = default;
    PainterSettings(FreeStyleSettings freeStyle, ObjectSettings object, TextSettings text, ShapeSettings shape,
                    ScaleSettings scale);

    // The app's starting settings.
    static PainterSettingsPtr create() { return std::make_shared<const PainterSettings>(); }

    const FreeStyleSettings &freeStyle() const { return m_freeStyle; }
    const ObjectSettings &object() const { return m_object; }
    const TextSettings &text() const { return m_text; }
    const ShapeSettings &shape() const { return m_shape; }
    const ScaleSettings &scale() const { return m_scale; }

    // Always a new record, even when nothing is replaced.
    PainterSettingsPtr copyWith(std::optional<FreeStyleSettings> freeStyle = std::nullopt,
                                std::optional<ObjectSettings> object = std::nullopt,
                                std::optional<TextSettings> text = std::nullopt,
                                std::optional<ShapeSettings> shape = std::nullopt,
                                std::optional<ScaleSettings> scale = std::nullopt) const;

private:
    FreeStyleSettings m_freeStyle;
    ObjectSettings m_object;
    TextSettings m_text;
    ShapeSettings m_shape;
    ScaleSettings m_scale;
};
