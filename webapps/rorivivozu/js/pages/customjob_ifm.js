// The questions of a custom homework task: each answer's saved value back in its input, the
// material's recordings played from memory, and for the outer frame (customjob.js) the
// answers as they stand with the score they earn against the keys the page carries.
(function() {
  'use strict';
  var root = zav.$('questions');
  var data = root.dataset;
  var inputs = [].slice.call(root.querySelectorAll('._uInput'));
  var listeners = [];
  var audio = null, source = null;

  function upperAscii(text) {
    return text.replace(/[a-z]+/g, function(s) { return s.toUpperCase(); });
  }
  // The page carries a choice key as the Base64 of its UTF-8 bytes after the same clean-up.
  function choiceKey(text) {
    var bytes = new TextEncoder().encode(upperAscii(text).replace(/ /g, '').replace(/，/g, ','));
    var binary = '';
    bytes.forEach(function(b) { binary += String.fromCharCode(b); });
    return btoa(binary);
  }
  function plain(text) { return String(text).trim().replace(/\s+/g, ' ').toUpperCase(); }
  var kTrue = ['1', 'T', 'TRUE'], kFalse = ['0', 'F', 'FALSE'];

  function valueOf(input) {
    if (input.tagName === 'SELECT') return input.value === '-1' ? '' : input.value;
    return input.value;
  }
  function isRight(input) {
    var value = valueOf(input), key = input.dataset.key || '';
    if (!value.trim() || !key.trim()) return false;
    if (input.tagName === 'SELECT') {
      var k = plain(key);
      return value === '1' ? kTrue.indexOf(k) >= 0 : kFalse.indexOf(k) >= 0;
    }
    if (input.tagName === 'INPUT') return choiceKey(value.trim()) === key;
    return plain(value) === plain(key);
  }
  // An answer travels in a list of "$"-separated items of "@"-separated fields (and the
  // upload splits at ";"): those characters are written full-width, so no answer is cut.
  function listSafe(text) {
    return text.replace(/\$/g, '＄').replace(/@/g, '＠').replace(/;/g, '；');
  }

  root.querySelectorAll('.question').forEach(function(question, i) {
    question.querySelector('.question-no').textContent = '第 ' + (i + 1) + ' 题';
    if (!question.querySelector('.material > *, .attachments > *, .answers tr'))
      question.querySelector('.missing').hidden = false;
  });
  root.querySelectorAll('.cnt_img img').forEach(function(picture) {
    picture.alt = '题目图片';
    picture.addEventListener('error', function() { picture.closest('.cnt_img').remove(); });
  });

  inputs.forEach(function(input) {
    var saved = input.dataset.val || '';
    if (input.tagName === 'SELECT') {
      input.value = saved;
      if (input.value !== saved || !saved) input.value = '-1';
    } else {
      input.value = saved;
    }
    var title = input.closest('tr').querySelector('.ans_title');
    if (title) input.setAttribute('aria-label', title.textContent || '答案');
    var changed = function() { listeners.forEach(function(f) { f(); }); };
    input.addEventListener('input', changed);
    input.addEventListener('change', changed);
  });

  function play(mark) {
    var error = mark.closest('.question').querySelector('.sound-error');
    zav.showError(error, '');
    fetch(mark.dataset.mp3).then(function(response) {
      if (!response.ok) throw new Error('missing');
      return response.arrayBuffer();
    }).then(function(bytes) {
      if (!audio) audio = new AudioContext();
      return audio.decodeAudioData(bytes);
    }).then(function(sound) {
      if (source) source.stop();
      source = audio.createBufferSource();
      source.buffer = sound;
      source.connect(audio.destination);
      source.onended = function() { mark.classList.remove('playing'); };
      root.querySelectorAll('.cnt_mp3.playing').forEach(function(m) { m.classList.remove('playing'); });
      mark.classList.add('playing');
      source.start();
      mark.dataset.played = '1';
      if (audio.state === 'suspended') return audio.resume();
    }).catch(function() { zav.showError(error, '录音无法播放'); });
  }
  root.querySelectorAll('.cnt_mp3').forEach(function(mark) {
    mark.tabIndex = 0;
    mark.setAttribute('role', 'button');
    mark.alt = '播放录音';
    mark.title = '播放录音';
    mark.addEventListener('click', function() { play(mark); });
    mark.addEventListener('keydown', function(e) {
      if (e.key !== 'Enter' && e.key !== ' ') return;
      e.preventDefault();
      play(mark);
    });
  });

  // A key pressed in a frame never reaches the shell: Esc asks it to close the popup here.
  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    var shell = zav.shell();
    if (!shell) return;
    e.preventDefault();
    shell.close();
  });

  window.zavCustomjob = {
    resultUuid: data.resultUuid || '',
    resultScore: Number(data.resultScore) || 0,
    hasQuestions: !!root.querySelector('.question'),
    total: inputs.length,
    // The most the answers can earn: their scores from the unit's list.
    maxScore: inputs.reduce(function(sum, i) { return sum + (Number(i.dataset.score) || 0); }, 0),
    onChange: function(f) { listeners.push(f); },
    setReadOnly: function(readOnly) {
      inputs.forEach(function(input) { input.disabled = readOnly; });
    },
    // The answers as the result keeps them: "question id@answer id@earned score@value"
    // joined with "$", the score they earn, and how many are answered.
    answers: function() {
      var items = [], score = 0, answered = 0;
      inputs.forEach(function(input) {
        var value = valueOf(input);
        if (value.trim()) answered++;
        var earned = isRight(input) ? (Number(input.dataset.score) || 0) : 0;
        score += earned;
        items.push([input.dataset.qid, input.dataset.ansid, String(earned), listSafe(value)]
                       .join('@'));
      });
      return {sendData: items.join('$'), score: Math.round(score * 10) / 10,
              fileNo: Number(data.fileNo) || inputs.length, answered: answered};
    }
  };
  document.documentElement.dataset.ready = '1';
})();
