// The frames of the phonics card, game and sentence units: the unit's items from the page's
// data block. Cards show their picture and word and play the word's sound; a game item plays
// its sound and marks the choice the learner picks against the item's word (each choice
// plays its own sound); a sentence item lets the learner put its shuffled words in order and
// checks them against the sentence. Esc closes the training's popup as on the shell.
(function() {
  'use strict';
  var $ = zav.$;
  var kit = zav.training;
  var unit = zav.data('unit-data');
  var form = $('unit').dataset.form;

  document.addEventListener('keydown', function(e) {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    var shell = zav.shell();
    if (!shell) return;
    e.preventDefault();
    shell.close();
  });

  // A space-separated list as the frame writes it: "" holds nothing, and an empty part keeps
  // its place (a sound the program will not play).
  function parts(text) {
    text = String(text || '');
    return text ? text.split(' ') : [];
  }
  // Words compared as a learner means them: blanks collapsed, case and end marks ignored.
  function same(a, b) {
    function norm(t) {
      return String(t || '').toLowerCase().replace(/[.,!?;:"]+/g, ' ').replace(/\s+/g, ' ').trim();
    }
    return norm(a) === norm(b);
  }
  function setText(node, text) {
    node.textContent = text;
    node.title = text;
  }
  function picture(node, address) {
    if (!address) {
      node.replaceWith(emptyPicture());
      return;
    }
    node.addEventListener('error', function() { node.replaceWith(emptyPicture()); });
    node.src = address;
  }
  function emptyPicture() {
    var frame = document.createElement('span');
    frame.className = 'phonics-pic';
    return frame;
  }

  function buildCard(item, node) {
    picture(node.querySelector('.phonics-pic'), item.image);
    setText(node.querySelector('.name'), item.content);
    var listen = node.querySelector('.listen'), error = node.querySelector('.error-text');
    listen.addEventListener('click', function() { kit.play(item.playUrl, listen, error); });
  }

  function buildGame(item, node) {
    picture(node.querySelector('.phonics-pic'), item.image);
    var listen = node.querySelector('.listen'), error = node.querySelector('.error-text');
    var verdict = node.querySelector('.verdict-text');
    listen.addEventListener('click', function() { kit.play(item.playUrl, listen, error); });
    var choices = parts(item.choices), sounds = parts(item.choiceAudios);
    var box = node.querySelector('.choices');
    if (!choices.length) {
      var none = document.createElement('p');
      none.className = 'empty';
      none.textContent = '本题暂无选项';
      box.replaceWith(none);
      return;
    }
    choices.forEach(function(choice, k) {
      var button = document.createElement('button');
      button.type = 'button';
      button.className = 'test-option choice learner';
      setText(button, choice);
      button.addEventListener('click', function() {
        // The choice keeps its word while its sound plays.
        kit.play(sounds[k] || '', document.createElement('span'), error);
        var right = same(choice, item.content);
        box.querySelectorAll('.choice').forEach(function(b) {
          b.classList.remove('right', 'wrong');
        });
        button.classList.add(right ? 'right' : 'wrong');
        verdict.textContent = right ? '答对了' : '再想想';
        verdict.className = 'verdict-text ' + (right ? 'success-text' : 'error-text');
      });
      box.appendChild(button);
    });
  }

  function buildSentence(item, node) {
    var listen = node.querySelector('.listen'), error = node.querySelector('.error-text');
    var verdict = node.querySelector('.verdict-text');
    var answer = node.querySelector('.phonics-answer'), pool = node.querySelector('.words-pool');
    listen.addEventListener('click', function() { kit.play(item.playUrl, listen, error); });
    var chosen = [];
    function show() {
      answer.textContent = chosen.map(function(b) { return b.textContent; }).join(' ');
      answer.title = answer.textContent;
      verdict.textContent = '';
    }
    parts(item.choices).forEach(function(word) {
      var button = document.createElement('button');
      button.type = 'button';
      button.className = 'btn word-button learner';
      setText(button, word);
      button.addEventListener('click', function() {
        button.disabled = true;
        chosen.push(button);
        show();
      });
      pool.appendChild(button);
    });
    node.querySelector('.undo').addEventListener('click', function() {
      var last = chosen.pop();
      if (last) last.disabled = false;
      show();
    });
    node.querySelector('.check').addEventListener('click', function() {
      if (!chosen.length) {
        verdict.textContent = '请按顺序点击单词';
        verdict.className = 'verdict-text muted';
        return;
      }
      var right = same(answer.textContent, item.content);
      verdict.textContent = right ? '答对了' : '顺序不对，再试试';
      verdict.className = 'verdict-text ' + (right ? 'success-text' : 'error-text');
    });
  }

  var items = unit && Array.isArray(unit.items) ? unit.items : [];
  if (unit) setText($('title'), String(unit.partName || ''));
  if (!items.length) {
    $('empty').hidden = false;
    if (unit) $('empty').textContent = '本单元暂无内容';
    return;
  }
  var build = {card: buildCard, game: buildGame, sentence: buildSentence}[form];
  var template = $('item-template'), list = $('items');
  items.forEach(function(item, k) {
    var node = template.content.firstElementChild.cloneNode(true);
    node.dataset.index = String(k);
    build(item || {}, node);
    list.appendChild(node);
  });
})();
