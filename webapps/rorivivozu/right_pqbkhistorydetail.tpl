<!-- The scored exam's details are shown by right_pqbklistdetail.tpl; this page stays empty. -->
