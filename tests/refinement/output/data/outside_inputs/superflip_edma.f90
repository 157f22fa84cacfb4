! Expected Superflip (abc.spf) and EDMA (edma.input) inputs of the job in
! superflip_edma_files_test.cpp: title "COMM Iron oxide test", phase 1 in P 21/c with cell
! 5.1234 6.2 7.3 90 101.5 90; Fe1 (general, occupancy 1), O1 (inversion centre, 0.5) and O2
! (general, 0.95) give 4 Fe and 2 + 3.8 = 5.8 O in the cell, written rounded: Fe4 O6.
! gfortran superflip_edma.f90 -o sf && ./sf
program superflip_edma
  implicit none
  character(len=48) :: ops(4)
  integer :: u, k
  ops(1) = 'x  y  z'
  ops(2) = '-x  y+1/2  -z+1/2'
  ops(3) = '-x  -y  -z'
  ops(4) = 'x  -y+1/2  z+1/2'
  open(1, file='superflip.txt', status='replace')
  open(2, file='edma.txt', status='replace')
  u = 1
  write(u, '(a)') '# Superflip input file from Refinora'
  write(u, '(a)') ''
  write(u, '(a)') 'title  Iron oxide test'
  write(u, '(a)') 'perform CF'
  write(u, '(a)') 'terminal yes'
  write(u, '(a)') '# keywords describing the file output'
  write(u, '(a)') ''
  write(u, '(a)') 'outputfile superflip.xplor'
  write(u, '(a)') 'outputformat xplor'
  write(u, '(a)') ''
  write(u, '(a)') '# keywords describing crystallographic data'
  write(u, '(a)') ''
  write(u, '(a)') 'dimension 3'
  write(u, '(a)') 'realdimension 3'
  write(u, '(a)') 'voxel  AUTO'
  write(u, '(a,6f10.4)') 'cell ', 5.1234, 6.2, 7.3, 90.0, 101.5, 90.0
  write(u, '(a)') ''
  write(u, '(a)') '# Space group  P 21/c'
  write(u, '(a)') ''
  write(u, '(a)') 'symmetry'
  do k = 1, 4
    write(u, '(a)') ops(k)
  end do
  write(u, '(a)') 'endsymmetry'
  write(u, '(a)') ''
  write(u, '(a)') '# keywords influencing the algorithm'
  write(u, '(a)') ''
  write(u, '(a)') 'derivesymmetry yes'
  write(u, '(a)') 'searchsymmetry average'
  write(u, '(a)') 'delta AUTO'
  write(u, '(a)') 'weakratio   0.00'
  write(u, '(a)') 'biso        2.500'
  write(u, '(a)') 'randomseed  AUTO'
  write(u, '(a)') 'maxcycles 10000'
  write(u, '(a)') 'normalize no'
  write(u, '(a)') 'composition   Fe4  O6'
  write(u, '(a)') 'polish yes'
  write(u, '(a)') 'coverage yes'
  write(u, '(a)') 'convergencemode normal       0.80'
  write(u, '(a)') 'expandedlog no'
  write(u, '(a)') 'bestdensities 1'
  write(u, '(a)') 'repeatmode  1'
  write(u, '(a)') ''
  write(u, '(a)') '# Reflection list, as intensities (F**2)'
  write(u, '(a)') ''
  write(u, '(a)') 'dataformat shelx'
  write(u, '(a)') 'fbegin  abc.fou'
  write(u, '(a)') 'endf'
  u = 2
  write(u, '(a)') '# EDMA input file from Refinora'
  write(u, '(a)') ''
  write(u, '(a)') 'title  Iron oxide test'
  write(u, '(a)') '# keywords describing the file output'
  write(u, '(a)') ''
  write(u, '(a)') 'inputfile superflip.xplor'
  write(u, '(a)') 'outputbase superflip'
  write(u, '(a)') 'export edma.ins'
  write(u, '(a)') 'centerofcharge yes'
  write(u, '(a)') 'composition   Fe4  O6'
  write(u, '(a)') 'numberofatoms composition'
  write(u, '(a)') 'plimit 1.5 sigma'
  write(u, '(a)') ''
  write(u, '(a)') '# keywords describing crystallographic data'
  write(u, '(a,6f10.4)') 'cell ', 5.1234, 6.2, 7.3, 90.0, 101.5, 90.0
  write(u, '(a)') ''
  write(u, '(a)') '# Space group  P 21/c'
  write(u, '(a)') ''
  write(u, '(a)') 'symmetry'
  do k = 1, 4
    write(u, '(a)') ops(k)
  end do
  write(u, '(a)') 'endsymmetry'
  close(1)
  close(2)
end program superflip_edma
