/*
 * Creates settings records and derives new ones from them, one tool's part at a time.
 */
#include "painter/controllers/settings/painter_settings.h"

PainterSettings::PainterSettings(FreeStyleSettings freeStyle, ObjectSettings object, TextSettings text,
                                 ShapeSettings shape, ScaleSettings scale)
    : m_freeStyle(std::move(freeStyle)), m_object(std::move(object)), m_text(std::move(text)),
      m_shape(std::move(shape)), m_scale(scale)
{
}

PainterSettingsPtr PainterSettings::copyWith(std::optional<FreeStyleSettings> freeStyle,
                                             std::optional<ObjectSettings> object,
                                             std::optional<TextSettings> text,
                                             std::optional<ShapeSettings> shape,
                                             std::optional<ScaleSettings> scale) const
{
    // Parts that are given replace the current ones and the others are copied from this record,
    // which stays unchanged. The new address is what makes a value holding the result differ from
    // one holding this record.
    return std::make_shared<const PainterSettings>(
        freeStyle.value_or(m_freeStyle), object ? std::move(*object) : m_object, text.value_or(m_text),
        shape ? std::move(*shape) : m_shape, scale.value_or(m_scale));
}
